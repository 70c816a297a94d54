// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefContextMenuParams.h"
#include "engine/CefMenuModel.h"
#include "engine/CefRefPtr.h"

class CefBrowser;
class CefFrame;

/** Context menus. Called on the UI thread. */
class CEF_EXPORT CefContextMenuHandler : public virtual CefBase
{
public:
    /** The menu is about to be shown; the handler may empty the model to show none. */
    virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model)
        = 0;
};
