// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefDragHandler.h"
#include "wba/DragHandler.h"

namespace WBA
{

/** Hands drags entering a browser to the host's handler, on the UI thread. */
class DragHandlerImpl : public CefDragHandler
{
public:
    explicit DragHandlerImpl(DragHandler* handler);

    bool OnDragEnter(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> dragData, cef_drag_operations_mask_t mask) override;

private:
    DragHandler* m_handler;
};

} // namespace WBA
