// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

#include "engine/CefBase.h"
#include "engine/CefTypes.h"

/** What is being dragged into a browser. */
class CEF_EXPORT CefDragData : public virtual CefBase
{
public:
    virtual bool IsLink() = 0;
    virtual bool IsFile() = 0;
    virtual CefString GetLinkURL() = 0;
    /** Fills names with the dragged files; false when nothing but files is dragged. */
    virtual bool GetFileNames(std::vector<CefString>& names) = 0;
};
