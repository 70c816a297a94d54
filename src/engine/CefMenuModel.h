// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"

/** The items of a context menu about to be shown; an empty model shows no menu. */
class CEF_EXPORT CefMenuModel : public virtual CefBase
{
public:
    virtual bool Clear() = 0;
    virtual int GetCount() = 0;
};
