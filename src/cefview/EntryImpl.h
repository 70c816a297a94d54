// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include "cefview/SettingsImpl.h"
#include "cefview/ThreadTaskRunnerImpl.h"
#include "wba/Entry.h"
#include "wba/SchemeInfo.h"

namespace WBA
{

/**
 * cefview's root object: engine start and stop over the engine library, the factories of the
 * engine-side objects, and browser creation. Called from the host's main thread; never deleted.
 */
class EntryImpl : public Entry
{
public:
    EntryImpl();

    void GetEngineInfo(EngineInfo& info) override;
    std::shared_ptr<MainArgs> CreateMainArgs(void* moduleInstance) override;
    std::int32_t ExecuteProcess(std::shared_ptr<MainArgs> args, std::shared_ptr<App> app) override;
    std::shared_ptr<Settings> CreateSettings() override;
    /** Only the first call does anything; it keeps its settings whatever the engine answers. */
    bool Initialize(
        std::shared_ptr<MainArgs> args, std::shared_ptr<Settings> settings, std::shared_ptr<App> app) override;
    bool PreProcessMessage(void* nativeMessage) override;
    void DoMessageLoopWork() override;
    void Shutdown() override;
    std::shared_ptr<WindowHandle> CreateWindowHandle() override;
    std::shared_ptr<WindowRect> CreateWindowRect() override;
    std::shared_ptr<WindowInfo> CreateWindowInfo() override;
    std::shared_ptr<BrowserSettings> CreateBrowserSettings() override;
    /** False for a window info, settings or client this adapter did not make, or no client. */
    bool CreateBrowser(std::shared_ptr<WindowInfo> windowInfo, std::shared_ptr<Client> client, const std::wstring& url,
        std::shared_ptr<BrowserSettings> settings) override;
    void AddCustomScheme(const SchemeInfo& scheme) override;
    std::shared_ptr<Url> CreateUrl(const std::wstring& text) override;
    std::shared_ptr<Request> CreateRequest() override;
    std::shared_ptr<PostData> CreatePostData() override;
    std::shared_ptr<ProcessMessage> CreateProcessMessage(const std::wstring& name) override;
    ThreadTaskRunner* GetThreadTaskRunner(ThreadId thread) override;
    std::wstring GetRemoteDebuggingUrl() override;

private:
    std::vector<SchemeInfo> m_schemes;
    std::shared_ptr<SettingsImpl> m_settings;
    ThreadTaskRunnerImpl m_rendererRunner;
};

} // namespace WBA
