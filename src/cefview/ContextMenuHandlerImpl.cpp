// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ContextMenuHandlerImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/ContextMenuParamsImpl.h"
#include "cefview/FrameImpl.h"

namespace WBA
{

// The handler is not owned; it must stay alive as long as this adapter.
ContextMenuHandlerImpl::ContextMenuHandlerImpl(ContextMenuHandler* handler)
    : m_handler(handler)
{
}

void ContextMenuHandlerImpl::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
    CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model)
{
    // The params view goes to the host as a raw pointer to this stack object, so the host must not
    // keep it after the call returns.
    ContextMenuParamsImpl wrapped(params);
    if (!m_handler->OnBeforeContextMenu(
            std::make_shared<BrowserImpl>(browser), std::make_shared<FrameImpl>(frame), &wrapped)) {
        model->Clear();
    }
}

} // namespace WBA
