// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/DragHandlerImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/DragDataImpl.h"

namespace WBA
{

DragHandlerImpl::DragHandlerImpl(DragHandler* handler)
    : m_handler(handler)
{
}

bool DragHandlerImpl::OnDragEnter(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> dragData, cef_drag_operations_mask_t /*mask*/)
{
    // The engine's allowed-operations mask is not passed on; the host always gets 0 there. The
    // host's answer goes back unchanged, and in the engine true cancels the drag.
    return m_handler->OnDragEnter(std::make_shared<BrowserImpl>(browser), std::make_shared<DragDataImpl>(dragData), 0);
}

} // namespace WBA
