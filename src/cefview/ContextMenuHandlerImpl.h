// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefContextMenuHandler.h"
#include "wba/ContextMenuHandler.h"

namespace WBA
{

/** Lets the host's handler decide whether a context menu is shown, on the UI thread. */
class ContextMenuHandlerImpl : public CefContextMenuHandler
{
public:
    explicit ContextMenuHandlerImpl(ContextMenuHandler* handler);

    /** False from the host empties the menu, so none is shown. */
    void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;

private:
    ContextMenuHandler* m_handler;
};

} // namespace WBA
