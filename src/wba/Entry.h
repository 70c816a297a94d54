// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wba/Constants.h"

namespace WBA
{

class App;
class BrowserSettings;
class Client;
class MainArgs;
class PostData;
class ProcessMessage;
class Request;
class Settings;
class ThreadTaskRunner;
class Url;
class WindowHandle;
class WindowInfo;
class WindowRect;
struct EngineInfo;
struct SchemeInfo;

class Entry;

/**
 * The adapter's only export, named "WBAEntry": yields the entry for InterfaceVersion and null for
 * any other version or when the engine cannot run.
 */
using EntryFunction = Entry* (*)(std::int32_t interfaceVersion);

/** Name under which an adapter exports its EntryFunction. */
constexpr char kEntryFunctionName[] = "WBAEntry";

/**
 * Root object of a browser adapter, returned by WBAEntry. The host calls it from its main thread,
 * never deletes it, and stops the engine only through Shutdown.
 */
class Entry
{
public:
    virtual ~Entry() = default;
    /** Fills name, short name and version of the engine; may be called at any time. */
    virtual void GetEngineInfo(EngineInfo& info) = 0;
    /** Holder of what the engine needs to start a process, from the process's module instance handle. */
    virtual std::shared_ptr<MainArgs> CreateMainArgs(void* moduleInstance) = 0;
    /** Called first in every process: -1 in the browser process, else the exit code of an engine sub-process. */
    virtual std::int32_t ExecuteProcess(std::shared_ptr<MainArgs> args, std::shared_ptr<App> app) = 0;
    /** Engine settings with the adapter's defaults. */
    virtual std::shared_ptr<Settings> CreateSettings() = 0;
    /** Starts the engine with the settings, the application object and the schemes added so far; once per process. */
    virtual bool Initialize(
        std::shared_ptr<MainArgs> args, std::shared_ptr<Settings> settings, std::shared_ptr<App> app)
        = 0;
    /** Offered each native message before the host handles it; true means the adapter consumed it. */
    virtual bool PreProcessMessage(void* nativeMessage) = 0;
    /** One pass of the engine's own message loop, for hosts that pump the engine themselves. */
    virtual void DoMessageLoopWork() = 0;
    /** Stops the engine; once, on the thread of Initialize, after every browser has closed. */
    virtual void Shutdown() = 0;
    /** A new, empty window handle holder. */
    virtual std::shared_ptr<WindowHandle> CreateWindowHandle() = 0;
    /** A new, all-zero rectangle. */
    virtual std::shared_ptr<WindowRect> CreateWindowRect() = 0;
    /** A new window placement. */
    virtual std::shared_ptr<WindowInfo> CreateWindowInfo() = 0;
    /** Per-browser settings with the adapter's defaults. */
    virtual std::shared_ptr<BrowserSettings> CreateBrowserSettings() = 0;
    /** Starts creating a browser that loads url; the browser arrives through the client's OnAfterCreated. */
    virtual bool CreateBrowser(std::shared_ptr<WindowInfo> windowInfo, std::shared_ptr<Client> client,
        const std::wstring& url, std::shared_ptr<BrowserSettings> settings)
        = 0;
    /** Registers a custom scheme and its factory (the record is copied); call before Initialize. */
    virtual void AddCustomScheme(const SchemeInfo& scheme) = 0;
    /** Parses text into a URL object. */
    virtual std::shared_ptr<Url> CreateUrl(const std::wstring& text) = 0;
    /** An empty request. */
    virtual std::shared_ptr<Request> CreateRequest() = 0;
    /** An empty request body. */
    virtual std::shared_ptr<PostData> CreatePostData() = 0;
    /** A process message with an empty argument list; null from an adapter without process messages. */
    virtual std::shared_ptr<ProcessMessage> CreateProcessMessage(const std::wstring& name) = 0;
    /** The runner of ThreadId::Renderer, owned by the entry; null for any other thread. */
    virtual ThreadTaskRunner* GetThreadTaskRunner(ThreadId thread) = 0;
    /** URL of the engine's developer-tools endpoint; empty when there is none. */
    virtual std::wstring GetRemoteDebuggingUrl() = 0;
};

} // namespace WBA
