// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefDragData.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefBrowser;

/** Drags entering a browser. Called on the UI thread. */
class CEF_EXPORT CefDragHandler : public virtual CefBase
{
public:
    /** True cancels the drag. */
    virtual bool OnDragEnter(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> dragData, cef_drag_operations_mask_t mask)
        = 0;
};
