// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/AppImpl.h"

#include "cefview/BrowserProcessHandler.h"
#include "cefview/RenderProcessHandler.h"
#include "wba/ProxySettings.h"

namespace WBA
{

// Members start in declaration order, so both handlers read m_schemes and m_app after the moves
// into them; reordering the fields in the header would hand them moved-from values. The browser
// handler takes its own copy of the schemes.
AppImpl::AppImpl(std::shared_ptr<App> app, std::vector<SchemeInfo> schemes)
    : m_app(std::move(app))
    , m_schemes(std::move(schemes))
    , m_browserProcessHandler(new BrowserProcessHandler(m_schemes))
    , m_renderProcessHandler(new RenderProcessHandler(m_app))
{
}

void AppImpl::OnBeforeCommandLineProcessing(const CefString& /*processType*/, CefRefPtr<CefCommandLine> commandLine)
{
    if (!m_app || !commandLine) {
        return;
    }
    const std::shared_ptr<ProxySettings> proxy = m_app->GetProxySettings();
    ProxyMode mode = ProxyMode::System;
    std::wstring server;
    // With no proxy settings, or when Get reports false, no switch is added and the engine keeps
    // its default behaviour.
    if (!proxy || !proxy->Get(mode, server)) {
        return;
    }
    switch (mode) {
    case ProxyMode::Direct:
        commandLine->AppendSwitch(L"no-proxy-server");
        break;
    case ProxyMode::AutoDetect:
        commandLine->AppendSwitch(L"proxy-auto-detect");
        break;
    case ProxyMode::System:
        // The engine follows the system's settings by itself.
        break;
    case ProxyMode::FixedServer:
        // The server text goes in unchanged as the switch's value.
        commandLine->AppendSwitchWithValue(L"proxy-server", server);
        break;
    }
}

void AppImpl::OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar)
{
    for (const SchemeInfo& scheme : m_schemes) {
        registrar->AddCustomScheme(scheme.scheme, scheme.isStandard, scheme.isLocal, scheme.isDisplayIsolated);
    }
}

CefRefPtr<CefBrowserProcessHandler> AppImpl::GetBrowserProcessHandler()
{
    // Both handlers are made once in the constructor, so every call returns the same object.
    return m_browserProcessHandler;
}

CefRefPtr<CefRenderProcessHandler> AppImpl::GetRenderProcessHandler()
{
    return m_renderProcessHandler;
}

const std::vector<SchemeInfo>& AppImpl::schemes() const
{
    return m_schemes;
}

} // namespace WBA
