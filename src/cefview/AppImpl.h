// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include "engine/CefApp.h"
#include "wba/App.h"
#include "wba/SchemeInfo.h"

namespace WBA
{

/**
 * The engine's application object over the host's WBA::App, one per ExecuteProcess or
 * Initialize call: it turns the host's proxy settings into engine switches and keeps the custom
 * schemes present when it was made.
 */
class AppImpl : public CefApp
{
public:
    AppImpl(std::shared_ptr<App> app, std::vector<SchemeInfo> schemes);

    /** Adds "no-proxy-server", "proxy-auto-detect" or "proxy-server" as the host's proxy settings ask. */
    void OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine> commandLine) override;
    /** Names each custom scheme with its flags, in the order the host added them. */
    void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override;
    CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override;
    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

    const std::vector<SchemeInfo>& schemes() const;

private:
    std::shared_ptr<App> m_app;
    std::vector<SchemeInfo> m_schemes;
    CefRefPtr<CefBrowserProcessHandler> m_browserProcessHandler;
    CefRefPtr<CefRenderProcessHandler> m_renderProcessHandler;
};

} // namespace WBA
