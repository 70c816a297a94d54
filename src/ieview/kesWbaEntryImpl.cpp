// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/kesWbaEntryImpl.h"

#include <string>
#include <vector>

#include <QString>

#include "ieview/host/kesWbaBrowserHostImpl.h"
#include "ieview/messages/kesWindowsMessagePreProcessManager.h"
#include "ieview/protocol/kesUlrMonWbaSchemeHandlerFactory.h"
#include "ieview/protocol/kesWbaPostDataImpl.h"
#include "ieview/protocol/kesWbaRequestImpl.h"
#include "ieview/protocol/kesWbaUrlImpl.h"
#include "ieview/setup/WindowRectImpl.h"
#include "ieview/setup/kesWbaBrowserSettingsImpl.h"
#include "ieview/setup/kesWbaMainArgsImpl.h"
#include "ieview/setup/kesWbaSettingsImpl.h"
#include "ieview/setup/kesWbaWindowInfoImpl.h"
#include "kescl/version/kesInternetExplorerVersion.h"
#include "wba/App.h"
#include "wba/EngineInfo.h"
#include "wba/ProxySettings.h"
#include "wba/SchemeInfo.h"
#include "wba/WindowHandleImpl.h"
#include "webcontrol/AxHostWindow.h"
#include "webcontrol/ThreadMessages.h"
#include "webcontrol/UrlMonSession.h"

namespace
{
constexpr wchar_t kEngineName[] = L"Internet Explorer";
constexpr wchar_t kEngineShortName[] = L"IE";
// Bytes for reading the session's current user agent; the last one is forced to zero below.
constexpr std::size_t kUserAgentBufferSize = 1000;
// Posted to the host's thread for browsers; none may be left to arrive after the shut-down.
constexpr UINT kBrowserThreadMessage = WM_APP + 2;

std::string utf8(const std::wstring& text)
{
    // Converts through QString, whose toStdString yields UTF-8, because the session options set
    // here take narrow text.
    return QString::fromStdWString(text).toStdString();
}
} // namespace

kesWbaEntryImpl::kesWbaEntryImpl() = default;

kesWbaEntryImpl::~kesWbaEntryImpl() = default;

void kesWbaEntryImpl::GetEngineInfo(WBA::EngineInfo& info)
{
    info.name = kEngineName;
    info.shortName = kEngineShortName;
    // An empty version string means the installed version could not be read.
    kesInternetExplorerVersion installed;
    info.version
        = installed.readInstalled() ? QString::fromStdString(installed.productVersion).toStdWString() : std::wstring();
}

std::shared_ptr<WBA::MainArgs> kesWbaEntryImpl::CreateMainArgs(void* /*moduleInstance*/)
{
    return std::make_shared<kesWbaMainArgsImpl>();
}

std::int32_t kesWbaEntryImpl::ExecuteProcess(std::shared_ptr<WBA::MainArgs> args, std::shared_ptr<WBA::App> app)
{
    // Nothing is run: both arguments are released and the fixed result is returned.
    args.reset();
    app.reset();
    return -1;
}

std::shared_ptr<WBA::Settings> kesWbaEntryImpl::CreateSettings()
{
    return std::make_shared<kesWbaSettingsImpl>();
}

bool kesWbaEntryImpl::Initialize(
    std::shared_ptr<WBA::MainArgs> /*args*/, std::shared_ptr<WBA::Settings> settings, std::shared_ptr<WBA::App> app)
{
    // Without an App nothing is kept, so app() and preProcessors() stay null.
    if (!app) {
        return false;
    }
    // Must be set before applyProxySettings, which reads the proxy settings from it.
    m_app = std::move(app);
    // Made before any browser, since CreateBrowser hands this table to each host it makes.
    m_preProcessors = std::make_shared<kesWindowsMessagePreProcessManager>();
    // Fails only when settings are not this adapter's own kind; m_app and the table stay set in
    // that case.
    if (!applyUserAgent(settings)) {
        return false;
    }
    applyProxySettings();
    // AtlAxWinInit registers ATL's ActiveX host window class, and a zero result means failure.
    return AtlAxWinInit() != 0;
}

bool kesWbaEntryImpl::PreProcessMessage(void* nativeMessage)
{
    // The local copy keeps the table alive for the call even if the member is reset meanwhile.
    // Before Initialize or after Shutdown nothing is pre-processed.
    const std::shared_ptr<kesWindowsMessagePreProcessManager> table = m_preProcessors;
    return table && table->preProcessMessage(nativeMessage);
}

void kesWbaEntryImpl::DoMessageLoopWork()
{
}

void kesWbaEntryImpl::Shutdown()
{
    // Afterwards PreProcessMessage returns false, and app() and preProcessors() return null.
    m_preProcessors.reset();
    m_app.reset();
    removeThreadMessages(kBrowserThreadMessage);
}

std::shared_ptr<WBA::WindowHandle> kesWbaEntryImpl::CreateWindowHandle()
{
    return std::make_shared<WBA::WindowHandleImpl>();
}

std::shared_ptr<WBA::WindowRect> kesWbaEntryImpl::CreateWindowRect()
{
    return std::make_shared<WindowRectImpl>();
}

std::shared_ptr<WBA::WindowInfo> kesWbaEntryImpl::CreateWindowInfo()
{
    return std::make_shared<kesWbaWindowInfoImpl>();
}

std::shared_ptr<WBA::BrowserSettings> kesWbaEntryImpl::CreateBrowserSettings()
{
    return std::make_shared<kesWbaBrowserSettingsImpl>();
}

bool kesWbaEntryImpl::CreateBrowser(std::shared_ptr<WBA::WindowInfo> windowInfo, std::shared_ptr<WBA::Client> client,
    const std::wstring& url, std::shared_ptr<WBA::BrowserSettings> /*settings*/)
{
    // Only this adapter's own WindowInfo carries a parent and edges; any other kind fails
    // creation.
    const auto info = std::dynamic_pointer_cast<kesWbaWindowInfoImpl>(windowInfo);
    if (!info) {
        return false;
    }
    // Kept by the browser object the client receives; dropped again when creation fails.
    const auto host = std::make_shared<kesWbaBrowserHostImpl>(m_app, std::move(client), m_preProcessors);
    // The edges go straight into the RECT: left 0, top 0, right 800 and bottom 600 give an 800 by
    // 600 area.
    const RECT rect {info->left(), info->top(), info->right(), info->bottom()};
    return host->create(info->parent(), rect, url);
}

void kesWbaEntryImpl::AddCustomScheme(const WBA::SchemeInfo& scheme)
{
    IInternetSession* session = nullptr;
    // Without the process's URL moniker session no scheme can be registered, and the call does
    // nothing.
    if (FAILED(CoInternetGetSession(0, &session, 0)) || !session) {
        return;
    }
    kesUlrMonWbaSchemeHandlerFactory* factory = kesUlrMonWbaSchemeHandlerFactory::create(nullptr, scheme.factory);
    // The session keeps its own reference for the rest of the process.
    session->RegisterNameSpace(factory, CLSID_NULL, scheme.scheme.c_str(), 0, nullptr, 0);
    // Drops the reference that create returned, leaving the session's own reference to keep the
    // factory.
    factory->Release();
    session->Release();
}

std::shared_ptr<WBA::Url> kesWbaEntryImpl::CreateUrl(const std::wstring& text)
{
    return std::make_shared<kesWbaUrlImpl>(text);
}

std::shared_ptr<WBA::Request> kesWbaEntryImpl::CreateRequest()
{
    return std::make_shared<kesWbaRequestImpl>();
}

std::shared_ptr<WBA::PostData> kesWbaEntryImpl::CreatePostData()
{
    return std::make_shared<kesWbaPostDataImpl>();
}

std::shared_ptr<WBA::ProcessMessage> kesWbaEntryImpl::CreateProcessMessage(const std::wstring& /*name*/)
{
    // Always null, whatever the name.
    return nullptr;
}

WBA::ThreadTaskRunner* kesWbaEntryImpl::GetThreadTaskRunner(WBA::ThreadId /*thread*/)
{
    // Always null, for any thread.
    return nullptr;
}

std::wstring kesWbaEntryImpl::GetRemoteDebuggingUrl()
{
    // Always empty.
    return std::wstring();
}

std::shared_ptr<WBA::App> kesWbaEntryImpl::app() const
{
    return m_app;
}

std::shared_ptr<kesWindowsMessagePreProcessManager> kesWbaEntryImpl::preProcessors() const
{
    return m_preProcessors;
}

bool kesWbaEntryImpl::applyUserAgent(const std::shared_ptr<WBA::Settings>& settings)
{
    // Settings of another kind make Initialize fail.
    const auto ieSettings = std::dynamic_pointer_cast<kesWbaSettingsImpl>(settings);
    if (!ieSettings) {
        return false;
    }
    std::string text;
    // An explicit user agent wins. Otherwise a product version is appended to the session's
    // default, so default text UA and version 5.2 give "UA (5.2)". With neither set, the session
    // keeps its agent.
    if (!ieSettings->userAgent().empty()) {
        text = utf8(ieSettings->userAgent());
    } else if (!ieSettings->productVersion().empty()) {
        std::vector<char> current(kUserAgentBufferSize, 0);
        DWORD length = 0;
        // The returned length is not used; the text is read up to its terminating zero.
        UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, current.data(), static_cast<DWORD>(current.size()), &length, 0);
        // The last byte stays zero, so the text ends within the buffer.
        current.back() = 0;
        const std::string defaultUserAgent(current.data());
        // If the default could not be read, nothing is appended and the session keeps its agent.
        if (!defaultUserAgent.empty()) {
            text = defaultUserAgent + " (" + utf8(ieSettings->productVersion()) + ")";
        }
    }
    if (!text.empty()) {
        // Sets the agent for the URL moniker session; the size passed leaves out the terminating
        // zero.
        UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, text.data(), static_cast<DWORD>(text.size()), 0);
    }
    return true;
}

void kesWbaEntryImpl::applyProxySettings()
{
    const std::shared_ptr<WBA::ProxySettings> proxySettings = m_app->GetProxySettings();
    WBA::ProxyMode mode = WBA::ProxyMode::System;
    std::wstring server;
    // With no proxy settings, or when Get returns false, the session's proxy is left as it is.
    if (!proxySettings || !proxySettings->Get(mode, server)) {
        return;
    }
    // Must outlive the UrlMkSetSessionOption call, since lpszProxy points into it for FixedServer.
    const std::string proxyServer = utf8(server);
    INTERNET_PROXY_INFO info {};
    // Direct goes without a proxy and FixedServer uses server as given. System and every other
    // mode take the system's configured settings.
    switch (mode) {
    case WBA::ProxyMode::Direct:
        info.dwAccessType = INTERNET_OPEN_TYPE_DIRECT;
        break;
    case WBA::ProxyMode::FixedServer:
        info.dwAccessType = INTERNET_OPEN_TYPE_PROXY;
        info.lpszProxy = proxyServer.c_str();
        break;
    default:
        info.dwAccessType = INTERNET_OPEN_TYPE_PRECONFIG;
        break;
    }
    UrlMkSetSessionOption(INTERNET_OPTION_PROXY, &info, sizeof info, 0);
}
