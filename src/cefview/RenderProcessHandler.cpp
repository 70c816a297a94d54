// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/RenderProcessHandler.h"

#include "cefview/BrowserImpl.h"
#include "cefview/FrameImpl.h"
#include "cefview/JScriptImpl.h"
#include "cefview/JsFunctionExecutor.h"
#include "cefview/JsObjectFromWbaJsObject.h"
#include "cefview/ProcessMessageImpl.h"
#include "cefview/RequestImpl.h"
#include "cefview/V8ContextHolder.h"
#include "engine/CefV8Value.h"

namespace WBA
{

RenderProcessHandler::RenderProcessHandler(std::shared_ptr<App> app)
    : m_app(std::move(app))
{
}

bool RenderProcessHandler::OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
    CefRefPtr<CefRequest> request, cef_navigation_type_t /*navigationType*/, bool /*isRedirect*/)
{
    // With no app nothing is vetoed: false lets the navigation go on.
    if (!m_app) {
        return false;
    }
    // A null frame reaches the host as null rather than as a wrapper around nothing.
    return m_app->OnBeforeNavigation(std::make_shared<BrowserImpl>(browser),
        frame ? std::make_shared<FrameImpl>(frame) : nullptr, std::make_shared<RequestImpl>(request));
}

void RenderProcessHandler::OnContextCreated(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context)
{
    // The holder is kept before the app checks, so every created context has a holder for
    // OnContextReleased to find, even when no external object is set.
    auto holder = std::make_shared<V8ContextHolder>(context);
    m_holders.push_back(holder);
    if (!m_app) {
        return;
    }
    std::shared_ptr<JsObject> external = m_app->GetExternalJsObject(
        std::make_shared<BrowserImpl>(browser), frame ? std::make_shared<FrameImpl>(frame) : nullptr);
    if (!external) {
        return;
    }
    const CefRefPtr<CefV8Value> global = context->GetGlobal();
    // The page object is given this context's holder; if either the global or the page object is
    // null, no "external" property is set.
    const CefRefPtr<CefV8Value> page = JsObjectFromWbaJsObject::createPageObject(std::move(external), holder);
    if (global && page) {
        global->SetValue(L"external", page, V8_PROPERTY_ATTRIBUTE_NONE);
    }
}

void RenderProcessHandler::OnContextReleased(
    CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/, CefRefPtr<CefV8Context> context)
{
    // Only the first holder that matches is erased, and the return right after the erase keeps the
    // loop from using the invalidated iterator; an unknown context leaves the list unchanged.
    for (auto holder = m_holders.begin(); holder != m_holders.end(); ++holder) {
        if ((*holder)->releaseIfSame(context)) {
            m_holders.erase(holder);
            return;
        }
    }
}

bool RenderProcessHandler::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message)
{
    // Page-function calls are run here before the app check, so they work without an app and the
    // app never sees them; true marks them handled.
    if (message->GetName() == JScriptImpl::CallMessage) {
        JsFunctionExecutor::execute(browser, message);
        return true;
    }
    // Messages from any other source are left unhandled, as is every message when there is no app.
    if (!m_app || (sourceProcess != PID_BROWSER && sourceProcess != PID_RENDERER)) {
        return false;
    }
    const ProcessId source = sourceProcess == PID_BROWSER ? ProcessId::Browser : ProcessId::Renderer;
    return m_app->OnProcessMessageReceived(
        std::make_shared<BrowserImpl>(browser), source, std::make_shared<ProcessMessageImpl>(message));
}

// The reference is to the live vector, so it changes whenever a context is created or released.
const std::vector<std::shared_ptr<V8ContextHolder>>& RenderProcessHandler::holders() const
{
    return m_holders;
}

} // namespace WBA
