// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "wba/Entry.h"

class kesWindowsMessagePreProcessManager;

/**
 * The IE adapter's one entry object, returned by WBAEntry for the life of the process. Called on
 * the host's main thread; holds the host's App and the message pre-processing table between
 * Initialize and Shutdown.
 */
class kesWbaEntryImpl : public WBA::Entry
{
public:
    kesWbaEntryImpl();
    ~kesWbaEntryImpl() override;
    kesWbaEntryImpl(const kesWbaEntryImpl&) = delete;
    kesWbaEntryImpl& operator=(const kesWbaEntryImpl&) = delete;

    void GetEngineInfo(WBA::EngineInfo& info) override;
    std::shared_ptr<WBA::MainArgs> CreateMainArgs(void* moduleInstance) override;
    std::int32_t ExecuteProcess(std::shared_ptr<WBA::MainArgs> args, std::shared_ptr<WBA::App> app) override;
    std::shared_ptr<WBA::Settings> CreateSettings() override;
    bool Initialize(std::shared_ptr<WBA::MainArgs> args, std::shared_ptr<WBA::Settings> settings,
        std::shared_ptr<WBA::App> app) override;
    bool PreProcessMessage(void* nativeMessage) override;
    void DoMessageLoopWork() override;
    void Shutdown() override;
    std::shared_ptr<WBA::WindowHandle> CreateWindowHandle() override;
    std::shared_ptr<WBA::WindowRect> CreateWindowRect() override;
    std::shared_ptr<WBA::WindowInfo> CreateWindowInfo() override;
    std::shared_ptr<WBA::BrowserSettings> CreateBrowserSettings() override;
    bool CreateBrowser(std::shared_ptr<WBA::WindowInfo> windowInfo, std::shared_ptr<WBA::Client> client,
        const std::wstring& url, std::shared_ptr<WBA::BrowserSettings> settings) override;
    void AddCustomScheme(const WBA::SchemeInfo& scheme) override;
    std::shared_ptr<WBA::Url> CreateUrl(const std::wstring& text) override;
    std::shared_ptr<WBA::Request> CreateRequest() override;
    std::shared_ptr<WBA::PostData> CreatePostData() override;
    std::shared_ptr<WBA::ProcessMessage> CreateProcessMessage(const std::wstring& name) override;
    WBA::ThreadTaskRunner* GetThreadTaskRunner(WBA::ThreadId thread) override;
    std::wstring GetRemoteDebuggingUrl() override;

    /** The host's App between Initialize and Shutdown, else null. */
    std::shared_ptr<WBA::App> app() const;
    /** The pre-processing table between Initialize and Shutdown, else null. */
    std::shared_ptr<kesWindowsMessagePreProcessManager> preProcessors() const;

private:
    bool applyUserAgent(const std::shared_ptr<WBA::Settings>& settings);
    void applyProxySettings();

    std::shared_ptr<WBA::App> m_app;
    std::shared_ptr<kesWindowsMessagePreProcessManager> m_preProcessors;
};
