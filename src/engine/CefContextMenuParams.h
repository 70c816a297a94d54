// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefTypes.h"

/** What a context menu was opened on. Valid during OnBeforeContextMenu only. */
class CEF_EXPORT CefContextMenuParams : public virtual CefBase
{
public:
    /** A combination of cef_context_menu_type_flags_t. */
    virtual int GetTypeFlags() = 0;
    virtual CefString GetLinkUrl() = 0;
    virtual CefString GetSelectionText() = 0;
    virtual bool IsEditable() = 0;
    virtual int GetXCoord() = 0;
    virtual int GetYCoord() = 0;
};
