// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefProcessMessage.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"
#include "engine/CefTypes.h"
#include "engine/CefV8Context.h"

class CefBrowser;
class CefFrame;

/** Renderer-side events of the engine. Called on the renderer thread. */
class CEF_EXPORT CefRenderProcessHandler : public virtual CefBase
{
public:
    /** A frame is about to navigate; true cancels the navigation. */
    virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        CefRefPtr<CefRequest> request, cef_navigation_type_t navigationType, bool isRedirect)
        = 0;
    /** A document of the frame has a new script context, entered during the call. */
    virtual void OnContextCreated(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context)
        = 0;
    /** The document's script context goes; it is still valid during the call. */
    virtual void OnContextReleased(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context)
        = 0;
    /** A message sent to the renderer side; true when it was handled. */
    virtual bool OnProcessMessageReceived(
        CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message)
        = 0;
};
