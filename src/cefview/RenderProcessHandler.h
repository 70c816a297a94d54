// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include "engine/CefRenderProcessHandler.h"
#include "wba/App.h"

namespace WBA
{

class V8ContextHolder;

/**
 * The renderer side of an application object: page contexts and their "external" object, the
 * host's navigation veto and messages, and the page-function calls of the browser side. Renderer
 * thread only.
 */
class RenderProcessHandler : public CefRenderProcessHandler
{
public:
    explicit RenderProcessHandler(std::shared_ptr<App> app);

    bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
        cef_navigation_type_t navigationType, bool isRedirect) override;
    /** Keeps a holder for the context and sets the host's external object, if any, as "external". */
    void OnContextCreated(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
    void OnContextReleased(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override;
    bool OnProcessMessageReceived(
        CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message) override;

    /** The holders of the live page contexts, oldest first. */
    const std::vector<std::shared_ptr<V8ContextHolder>>& holders() const;

private:
    std::shared_ptr<App> m_app;
    std::vector<std::shared_ptr<V8ContextHolder>> m_holders;
};

} // namespace WBA
