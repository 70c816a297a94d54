// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/EntryImpl.h"

#include "cefview/AppImpl.h"
#include "cefview/BrowserSettingsImpl.h"
#include "cefview/ClientImpl.h"
#include "cefview/MainArgsImpl.h"
#include "cefview/PostDataImpl.h"
#include "cefview/ProcessMessageImpl.h"
#include "cefview/RequestImpl.h"
#include "cefview/UrlImpl.h"
#include "cefview/WindowInfoImpl.h"
#include "cefview/WindowRectImpl.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefEngineApi.h"
#include "wba/EngineInfo.h"
#include "wba/WindowHandleImpl.h"

namespace WBA
{

// The renderer runner is bound to the engine's renderer thread id and lives as long as this
// object, which is what lets GetThreadTaskRunner hand out a raw pointer to it.
EntryImpl::EntryImpl()
    : m_rendererRunner(TID_RENDERER)
{
}

void EntryImpl::GetEngineInfo(EngineInfo& info)
{
    info.name = L"Chromium Embedded Framework";
    info.shortName = L"CEF";
    // Components 0, 4 and 1 of the engine's version info, in that order, joined with dots: values
    // 3, 20 and 7 give "3.20.7".
    info.version = std::to_wstring(cef_version_info(0)) + L"." + std::to_wstring(cef_version_info(4)) + L"."
        + std::to_wstring(cef_version_info(1));
}

std::shared_ptr<MainArgs> EntryImpl::CreateMainArgs(void* moduleInstance)
{
    return std::make_shared<MainArgsImpl>(moduleInstance);
}

std::int32_t EntryImpl::ExecuteProcess(std::shared_ptr<MainArgs> args, std::shared_ptr<App> app)
{
    // The application object copies the schemes added so far, so AddCustomScheme calls must come
    // before this one to reach the engine.
    CefRefPtr<AppImpl> application = new AppImpl(std::move(app), m_schemes);
    const auto mainArgs = std::dynamic_pointer_cast<MainArgsImpl>(args);
    if (!mainArgs) {
        // A MainArgs not made by CreateMainArgs gives 0 without running the engine.
        return 0;
    }
    return CefExecuteProcess(mainArgs->args(), application, nullptr);
}

std::shared_ptr<Settings> EntryImpl::CreateSettings()
{
    return std::make_shared<SettingsImpl>();
}

bool EntryImpl::Initialize(std::shared_ptr<MainArgs> args, std::shared_ptr<Settings> settings, std::shared_ptr<App> app)
{
    // m_settings doubles as the started flag: once set, later calls return false at once.
    if (m_settings) {
        return false;
    }
    const auto mainArgs = std::dynamic_pointer_cast<MainArgsImpl>(args);
    const auto engineSettings = std::dynamic_pointer_cast<SettingsImpl>(settings);
    if (!mainArgs || !engineSettings) {
        // The engine starts only with this adapter's own objects.
        return false;
    }
    // These settings are also where GetRemoteDebuggingUrl later reads the port from.
    m_settings = engineSettings;
    // As in ExecuteProcess, schemes added after this call never reach the engine.
    CefRefPtr<AppImpl> application = new AppImpl(std::move(app), m_schemes);
    return CefInitialize(mainArgs->args(), m_settings->settings(), application, nullptr);
}

bool EntryImpl::PreProcessMessage(void* /*nativeMessage*/)
{
    // Every native message is left to the caller.
    return false;
}

void EntryImpl::DoMessageLoopWork()
{
    CefDoMessageLoopWork();
}

void EntryImpl::Shutdown()
{
    CefShutdown();
}

std::shared_ptr<WindowHandle> EntryImpl::CreateWindowHandle()
{
    return std::make_shared<WindowHandleImpl>();
}

std::shared_ptr<WindowRect> EntryImpl::CreateWindowRect()
{
    return std::make_shared<WindowRectImpl>();
}

std::shared_ptr<WindowInfo> EntryImpl::CreateWindowInfo()
{
    return std::make_shared<WindowInfoImpl>();
}

std::shared_ptr<BrowserSettings> EntryImpl::CreateBrowserSettings()
{
    return std::make_shared<BrowserSettingsImpl>();
}

bool EntryImpl::CreateBrowser(std::shared_ptr<WindowInfo> windowInfo, std::shared_ptr<Client> client,
    const std::wstring& url, std::shared_ptr<BrowserSettings> settings)
{
    const auto info = std::dynamic_pointer_cast<WindowInfoImpl>(windowInfo);
    const auto browserSettings = std::dynamic_pointer_cast<BrowserSettingsImpl>(settings);
    if (!info || !browserSettings || !client) {
        return false;
    }
    // A new ClientImpl is made for each browser; the engine's reference keeps it alive.
    return CefBrowserHost::CreateBrowser(
        info->info(), new ClientImpl(std::move(client)), url, browserSettings->settings(), nullptr);
}

void EntryImpl::AddCustomScheme(const SchemeInfo& scheme)
{
    m_schemes.push_back(scheme);
}

std::shared_ptr<Url> EntryImpl::CreateUrl(const std::wstring& text)
{
    auto url = std::make_shared<UrlImpl>(text);
    // Empty text gives an empty URL object rather than null; only non-empty text that does not
    // parse gives null.
    if (!text.empty() && !url->IsValid()) {
        return nullptr;
    }
    return url;
}

std::shared_ptr<Request> EntryImpl::CreateRequest()
{
    return std::make_shared<RequestImpl>(CefRequest::Create());
}

std::shared_ptr<PostData> EntryImpl::CreatePostData()
{
    return std::make_shared<PostDataImpl>(CefPostData::Create());
}

std::shared_ptr<ProcessMessage> EntryImpl::CreateProcessMessage(const std::wstring& name)
{
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    // Null when the engine cannot create a message of that name.
    return message ? std::make_shared<ProcessMessageImpl>(message) : nullptr;
}

ThreadTaskRunner* EntryImpl::GetThreadTaskRunner(ThreadId thread)
{
    // Only the renderer thread has a runner; any other thread id gives null.
    return thread == ThreadId::Renderer ? &m_rendererRunner : nullptr;
}

std::wstring EntryImpl::GetRemoteDebuggingUrl()
{
    if (!m_settings || m_settings->settings().remote_debugging_port == 0) {
        return std::wstring();
    }
    return L"http://127.0.0.1:" + std::to_wstring(m_settings->settings().remote_debugging_port);
}

} // namespace WBA
