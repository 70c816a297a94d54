// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "support/wba/AbstractWbaPlayer.h"
#include "support/wba/WbaCallLog.h"
#include "support/wba/WbaEngineThread.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"
#include "wba/SchemeInfo.h"
#include "wba/ThreadTaskRunner.h"

namespace WBA
{
// Only declared here, because this header names these types through pointers and shared_ptr alone.
class Browser;
class ContextMenuHandler;
class DragHandler;
class Frame;
class GeolocationHandler;
class JsFunctionCallback;
class LifeSpanHandler;
class LoadHandler;
class RequestHandler;
class ResourceHandler;
} // namespace WBA

/**
 * The recording adapter's entry: answers the host like an engine would, records every call the
 * host makes and lets a test play the engine through AbstractWbaPlayer. Made by WBAEntry, never
 * deleted; its three engine threads call the host's handlers.
 */
class WbaRecorderEntry final : public WBA::Entry, public AbstractWbaPlayer
{
public:
    WbaRecorderEntry();
    ~WbaRecorderEntry() override;

    // The WBA::Entry side, which the host calls as if it were an engine. Results such as those of
    // ExecuteProcess, Initialize and CreateBrowser come from the members that the player setters
    // change.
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
    // Returns a raw pointer. Any runner held in m_rendererRunner is owned by this entry and lives
    // until the entry is destroyed.
    WBA::ThreadTaskRunner* GetThreadTaskRunner(WBA::ThreadId thread) override;
    std::wstring GetRemoteDebuggingUrl() override;

    // The AbstractWbaPlayer side, driven by a test. calls and callsNamed return vectors by value,
    // so a test can read a snapshot while engine threads keep recording.
    std::vector<WbaRecordedCall> calls() override;
    std::vector<WbaRecordedCall> callsNamed(const std::string& name) override;
    void clearCalls() override;
    bool waitForCalls(const std::string& name, std::size_t count, int timeoutMs) override;
    void setEngineInfo(const WBA::EngineInfo& info) override;
    void setExecuteProcessResult(std::int32_t result) override;
    void setInitializeResult(bool result) override;
    void setCreateBrowserResult(bool result) override;
    void setAutoCreateBrowsers(bool enabled) override;
    void setAutoCloseBrowsers(bool enabled) override;
    // Thread names one of the three engine threads; thread() maps it to m_ui, m_io or m_renderer.
    std::thread::id threadId(Thread thread) override;
    void runOn(Thread thread, const std::function<void()>& work) override;
    void waitForIdle() override;
    // Browsers are named by the int numbers that addBrowser hands out, and every method taking a
    // browser is keyed by them.
    std::vector<int> browsers() override;
    bool isBrowserAlive(int browser) override;
    bool completeBrowserCreation(int browser) override;
    std::wstring frameUrl(int browser, int frame) override;
    void setFrameUrl(int browser, int frame, const std::wstring& url) override;
    void setPageGlobal(int browser, const std::shared_ptr<WBA::JsObject>& global) override;
    std::shared_ptr<WBA::JsObject> createPageContext(int browser, int frame) override;
    bool beforeBrowse(int browser, int frame, const std::wstring& url) override;
    bool beforeNavigation(int browser, int frame, const std::wstring& url) override;
    void loadStart(int browser, int frame) override;
    void loadEnd(int browser, int frame, std::int32_t httpStatus) override;
    bool loadError(int browser, int frame, std::int32_t errorCode, const std::wstring& errorText,
        const std::wstring& failedUrl) override;
    bool beforePopup(
        int browser, int frame, const std::wstring& targetUrl, const std::wstring& targetFrameName) override;
    void closeBrowser(int browser) override;
    bool contextMenu(int browser, int frame, std::int32_t typeFlags) override;
    bool requestGeolocation(int browser, const std::wstring& requestingUrl, std::int32_t requestId) override;
    bool deliverProcessMessage(int browser, WBA::ProcessId source, const std::wstring& name,
        const std::vector<WBA::JsValue>& arguments) override;
    WbaServedRequest request(
        int browser, const std::wstring& method, const std::wstring& url, const std::string& body) override;
    void setRequestHeader(int browser, const std::wstring& name, const std::wstring& value) override;
    std::wstring resourceRedirect(
        int browser, int frame, const std::wstring& requestUrl, const std::wstring& newUrl) override;

    /** The log the adapter's objects record into. */
    const WbaCallLogPtr& log() const;
    /** The host closes a browser through its browser host. */
    void hostClosesBrowser(int browser);
    /** The host calls a page function; the call runs on the renderer thread, the answer comes on the UI thread. */
    bool hostExecutesScript(int browser, const std::wstring& objectPath, const std::wstring& functionName,
        const std::vector<WBA::JsValue>* arguments, const std::shared_ptr<WBA::JsFunctionCallback>& callback,
        const void* userToken);

private:
    // One browser's record in m_browsers, keyed by its number. The handler pointers are raw and
    // were asked from client, so they sit beside the shared_ptr that holds that client.
    struct BrowserState
    {
        std::shared_ptr<WBA::Client> client;
        WBA::RequestHandler* requestHandler = nullptr;
        WBA::LifeSpanHandler* lifeSpanHandler = nullptr;
        WBA::LoadHandler* loadHandler = nullptr;
        WBA::DragHandler* dragHandler = nullptr;
        WBA::ContextMenuHandler* contextMenuHandler = nullptr;
        WBA::GeolocationHandler* geolocationHandler = nullptr;
        // Lifecycle flags: deliverCreated acts only on a browser still being created, and
        // deliverClose acts only on a live one.
        bool created = false;
        bool closing = false;
        bool closed = false;
        // Per-frame URLs keyed by frame number, read and written through frameUrl and setFrameUrl.
        std::map<int, std::wstring> frameUrls;
        std::shared_ptr<WBA::JsObject> pageGlobal;
        // Header name to value. A second setRequestHeader with the same name replaces the earlier
        // value, as std::map keys are unique.
        std::map<std::wstring, std::wstring> requestHeaders;
    };

    // Returns a reference into one of the three WbaEngineThread members below.
    WbaEngineThread& thread(Thread thread);
    std::shared_ptr<WBA::App> hostApp();
    /** Asks the client for its handlers and adds a browser; returns its number. */
    int addBrowser(const std::shared_ptr<WBA::Client>& client, const std::wstring& url);
    /** A copy of a browser's state; empty (no client) for an unknown browser. */
    BrowserState state(int browser);
    // Wraps a browser or frame number in WBA objects so that it can be passed to the host's
    // handlers.
    std::shared_ptr<WBA::Browser> wrapBrowser(int browser);
    std::shared_ptr<WBA::Frame> wrapFrame(int browser, int frame);
    std::shared_ptr<WBA::Request> makeRequest(
        int browser, const std::wstring& method, const std::wstring& url, const std::string& body);
    /** On the UI thread: OnAfterCreated for a browser still being created. */
    bool deliverCreated(int browser);
    /** On the UI thread: DoClose and OnBeforeClose for a live browser, then its client is let go. */
    void deliverClose(int browser);
    // Backs request(): it builds a request with makeRequest, and schemeHandler looks up a handler
    // for the URL among the registered schemes.
    WbaServedRequest serve(int browser, const std::wstring& method, const std::wstring& url, const std::string& body);
    std::shared_ptr<WBA::ResourceHandler> schemeHandler(
        const std::wstring& url, const std::shared_ptr<WBA::Request>& request);

    // Shared with the adapter's objects through log(), so calls they record land in the same list
    // that calls() reads.
    WbaCallLogPtr m_log;
    // The entry is reached from a test's thread and from its own engine threads, so members shared
    // between them need this lock.
    std::mutex m_mutex;
    WBA::EngineInfo m_engineInfo;
    // Defaults until the player setters change them. ExecuteProcess returns -1, Initialize and
    // CreateBrowser succeed, and browsers are created and closed automatically.
    std::int32_t m_executeProcessResult = -1;
    bool m_initializeResult = true;
    bool m_createBrowserResult = true;
    bool m_autoCreate = true;
    bool m_autoClose = true;
    // Starts false, so the entry begins uninitialized.
    bool m_initialized = false;
    std::int32_t m_debuggingPort = 0;
    std::shared_ptr<WBA::App> m_app;
    // Two separate scheme lists, m_schemes and m_servedSchemes, both of WBA::SchemeInfo.
    std::vector<WBA::SchemeInfo> m_schemes;
    std::vector<WBA::SchemeInfo> m_servedSchemes;
    // Ordered by number, so browsers() can list them in ascending order.
    std::map<int, BrowserState> m_browsers;
    // Starts at 0; it is the counter from which addBrowser numbers new browsers.
    int m_lastBrowser = 0;
    // These are declared after the state above, and members are destroyed in reverse order. So
    // these threads are destroyed before m_browsers, m_app and m_mutex, and reordering them would
    // change that.
    WbaEngineThread m_ui;
    WbaEngineThread m_io;
    WbaEngineThread m_renderer;
    // Declared last, so it is destroyed before the three engine threads.
    std::unique_ptr<WBA::ThreadTaskRunner> m_rendererRunner;
};
