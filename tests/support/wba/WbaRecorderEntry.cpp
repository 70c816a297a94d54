// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/WbaRecorderEntry.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>

#include <QString>
#include <QUrl>

#include "support/wba/WbaRecordingObjects.h"
#include "wba/App.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/BrowserSettings.h"
#include "wba/Client.h"
#include "wba/ContextMenuHandler.h"
#include "wba/ContextMenuParams.h"
#include "wba/Frame.h"
#include "wba/GeolocationHandler.h"
#include "wba/JScript.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsObject.h"
#include "wba/JsObjectPath.h"
#include "wba/JsVariant.h"
#include "wba/LifeSpanHandler.h"
#include "wba/LoadHandler.h"
#include "wba/PostData.h"
#include "wba/ProcessMessage.h"
#include "wba/ProxySettings.h"
#include "wba/Request.h"
#include "wba/RequestHandler.h"
#include "wba/ResourceHandler.h"
#include "wba/SchemeHandlerFactory.h"
#include "wba/WindowInfo.h"

namespace
{

// How long a served request waits for the handler's Continue before the engine gives up.
constexpr int kContinueTimeoutMs = 10000;
// Bytes the engine asks for per ReadResponse.
constexpr std::int32_t kReadChunk = 4096;

// Decimal text for numbers in recorded arguments and in the debugging URL.
std::wstring number(long long value)
{
    return std::to_wstring(value);
}

// The frame handed to the host holds only the entry and the browser and frame numbers. Many such
// objects may exist for one frame, and all of them read and write the frame's URL through the
// entry.
class RecorderFrame final : public WBA::Frame
{
public:
    RecorderFrame(WbaRecorderEntry& entry, int browser, int frame);

    void LoadUrl(const std::wstring& url) override;
    void LoadRequest(std::shared_ptr<WBA::Request> request) override;
    std::wstring GetUrl() override;
    bool IsMain() override;
    std::shared_ptr<WBA::JScript> GetJScript() override;

private:
    // A reference: the entry must outlive every frame object it hands out.
    WbaRecorderEntry& m_entry;
    int m_browser = 0;
    int m_frame = 0;
};

// The script interface of one browser and frame: each call is recorded and then handed to the
// entry, which runs it on the Renderer thread.
class RecorderJScript final : public WBA::JScript
{
public:
    RecorderJScript(WbaRecorderEntry& entry, int browser, int frame)
        : m_entry(entry)
        , m_browser(browser)
        , m_frame(frame)
    {
    }

    bool ExecuteJsFunction(const std::wstring& objectPath, const std::wstring& functionName,
        const std::vector<WBA::JsValue>* arguments, std::shared_ptr<WBA::JsFunctionCallback> callback,
        const void* userToken) override
    {
        // The recorded arguments are objectPath, functionName, each argument in text form, then
        // whether a callback came. For example ("app", "ping", [Int 5]) with a callback records
        // "app", "ping", "int:5", "callback".
        std::vector<std::wstring> texts {objectPath, functionName};
        if (arguments) {
            for (const auto& argument : *arguments) {
                texts.push_back(WbaCallLog::text(argument));
            }
        }
        texts.push_back(callback ? L"callback" : L"no callback");
        m_entry.log()->record("JScript::ExecuteJsFunction", texts, m_browser, m_frame);
        // The result tells only whether the call was queued; whether the page function succeeded
        // reaches the callback later.
        return m_entry.hostExecutesScript(m_browser, objectPath, functionName, arguments, callback, userToken);
    }

private:
    WbaRecorderEntry& m_entry;
    int m_browser = 0;
    int m_frame = 0;
};

RecorderFrame::RecorderFrame(WbaRecorderEntry& entry, int browser, int frame)
    : m_entry(entry)
    , m_browser(browser)
    , m_frame(frame)
{
}

void RecorderFrame::LoadUrl(const std::wstring& url)
{
    // No load is played: only the URL the frame shows changes, and frameUrl reports it.
    m_entry.log()->record("Frame::LoadUrl", {url}, m_browser, m_frame);
    m_entry.setFrameUrl(m_browser, m_frame, url);
}

void RecorderFrame::LoadRequest(std::shared_ptr<WBA::Request> request)
{
    std::wstring method;
    std::wstring url;
    if (request) {
        // Reading the request is the adapter's own doing, so the Request getters stay out of the
        // log.
        WbaCallLog::Mute mute;
        method = request->GetMethod();
        url = request->GetUrl();
    }
    // A null request is still recorded, with an empty method and URL, and the frame URL stays as
    // it was.
    m_entry.log()->record("Frame::LoadRequest", {method, url}, m_browser, m_frame);
    if (request) {
        m_entry.setFrameUrl(m_browser, m_frame, url);
    }
}

std::wstring RecorderFrame::GetUrl()
{
    m_entry.log()->record("Frame::GetUrl", {}, m_browser, m_frame);
    return m_entry.frameUrl(m_browser, m_frame);
}

bool RecorderFrame::IsMain()
{
    m_entry.log()->record("Frame::IsMain", {}, m_browser, m_frame);
    // By numbering, frame 0 is the main frame.
    return m_frame == 0;
}

std::shared_ptr<WBA::JScript> RecorderFrame::GetJScript()
{
    m_entry.log()->record("Frame::GetJScript", {}, m_browser, m_frame);
    // A new script object on each call, tied to the same browser and frame.
    return std::make_shared<RecorderJScript>(m_entry, m_browser, m_frame);
}

class RecorderBrowserHost final : public WBA::BrowserHost
{
public:
    RecorderBrowserHost(WbaRecorderEntry& entry, int browser)
        : m_entry(entry)
        , m_browser(browser)
    {
    }

    std::shared_ptr<WBA::WindowHandle> GetWindowHandle() override
    {
        m_entry.log()->record("BrowserHost::GetWindowHandle", {}, m_browser);
        // A fresh recording handle for this browser on each call.
        return makeRecordingWindowHandle(m_entry.log(), m_browser);
    }

    bool SetExternalJsObject(std::shared_ptr<WBA::JsObject> object) override
    {
        m_entry.log()->record("BrowserHost::SetExternalJsObject", {object ? L"object" : L"null"}, m_browser);
        // Like cefview: the external object comes from the App for each new page context.
        return false;
    }

    void CloseBrowser(bool force) override
    {
        m_entry.log()->record("BrowserHost::CloseBrowser", {WbaCallLog::text(force)}, m_browser);
        // Recorded first; whether the browser then closes by itself depends on
        // setAutoCloseBrowsers.
        m_entry.hostClosesBrowser(m_browser);
    }

    void NotifyMoveOrResizeStarted() override
    {
        m_entry.log()->record("BrowserHost::NotifyMoveOrResizeStarted", {}, m_browser);
    }

private:
    WbaRecorderEntry& m_entry;
    int m_browser = 0;
};

class RecorderBrowser final : public WBA::Browser
{
public:
    RecorderBrowser(WbaRecorderEntry& entry, int browser)
        : m_entry(entry)
        , m_browser(browser)
    {
    }

    // Each call makes a new wrapper, so sameness is by entry and number: two wrappers match when
    // they come from this entry with the same browser number, and a browser of another kind never
    // matches.
    bool IsSame(std::shared_ptr<WBA::Browser> other) override
    {
        m_entry.log()->record("Browser::IsSame", {}, m_browser);
        const auto own = std::dynamic_pointer_cast<RecorderBrowser>(other);
        return own && &own->m_entry == &m_entry && own->m_browser == m_browser;
    }

    std::shared_ptr<WBA::Frame> GetMainFrame() override
    {
        m_entry.log()->record("Browser::GetMainFrame", {}, m_browser);
        // A new wrapper of frame 0 on each call.
        return std::make_shared<RecorderFrame>(m_entry, m_browser, 0);
    }

    std::shared_ptr<WBA::BrowserHost> GetHost() override
    {
        m_entry.log()->record("Browser::GetHost", {}, m_browser);
        return std::make_shared<RecorderBrowserHost>(m_entry, m_browser);
    }

    bool CanGoBack() override
    {
        m_entry.log()->record("Browser::CanGoBack", {}, m_browser);
        // No history is kept, so neither direction is available.
        return false;
    }

    bool CanGoForward() override
    {
        m_entry.log()->record("Browser::CanGoForward", {}, m_browser);
        return false;
    }

    // Nothing is delivered. Code 0 (success) comes only for a Browser or Renderer target with a
    // message the recorder made; anything else gives 1.
    WBA::SendResult SendProcessMessage(WBA::ProcessId target, std::shared_ptr<WBA::ProcessMessage> message) override
    {
        m_entry.log()->record("Browser::SendProcessMessage", {number(static_cast<int>(target))}, m_browser);
        WBA::SendResult result;
        const bool knownTarget = target == WBA::ProcessId::Browser || target == WBA::ProcessId::Renderer;
        result.code = knownTarget && isRecordingProcessMessage(message) ? 0 : 1;
        return result;
    }

private:
    WbaRecorderEntry& m_entry;
    int m_browser = 0;
};

// The page sees plain values the way the engine hands them over: numbers as Double, strings and
// booleans as themselves; anything else has no plain form.
WBA::JsValue pageResult(const WBA::JsVariant& result)
{
    WBA::JsValue value;
    // A result that is not a plain value gives an Empty value.
    if (result.kind != WBA::JsVariantKind::Value) {
        return value;
    }
    switch (result.value.type) {
    case WBA::JsValueType::Bool:
    case WBA::JsValueType::String:
        value = result.value;
        break;
    case WBA::JsValueType::Double:
        value.SetDouble(result.value.value.doubleValue);
        break;
    case WBA::JsValueType::Int:
        // Int 7 reaches the page as Double 7.0; UInt is widened the same way.
        value.SetDouble(result.value.value.intValue);
        break;
    case WBA::JsValueType::UInt:
        value.SetDouble(result.value.value.uintValue);
        break;
    // Empty, Date, Array and any other type are dropped to Empty.
    default:
        break;
    }
    return value;
}

/** Continue and Cancel of one served request, as they arrive from any thread. */
struct RequestGate
{
    std::mutex mutex;
    std::condition_variable changed;
    // A running total of Continue calls. Waiters ask for a number rather than resetting a flag, so
    // a Continue that comes before its wait is not lost.
    int continues = 0;
    // Once set it stays set, so every later wait fails.
    bool cancelled = false;

    void answer(bool continued)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (continued) {
                ++continues;
            } else {
                cancelled = true;
            }
        }
        changed.notify_all();
    }

    /** Waits for Continue number count; false when cancelled or timed out (timedOut tells which). */
    bool waitForContinue(int count, bool& timedOut)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits at most kContinueTimeoutMs. The predicate is checked first, so an answer that was
        // already given returns at once.
        const bool answered = changed.wait_for(
            lock, std::chrono::milliseconds(kContinueTimeoutMs), [&] { return cancelled || continues >= count; });
        // With a predicate, wait_for returns the predicate's value; false means time ran out with
        // no answer.
        timedOut = !answered;
        return answered && !cancelled;
    }
};

} // namespace

// The log is made first and shared with every recording object, so all of the host's calls land in
// one list.
WbaRecorderEntry::WbaRecorderEntry()
    : m_log(std::make_shared<WbaCallLog>())
{
    // What GetEngineInfo reports until setEngineInfo replaces it.
    m_engineInfo.name = L"WBA recording adapter";
    m_engineInfo.shortName = L"CEF";
    m_engineInfo.version = L"3.2704.1434";
    // The Renderer thread's task runner, handed out by GetThreadTaskRunner; it records into the
    // same log.
    m_rendererRunner = makeRecordingTaskRunner(m_log, m_renderer);
}

WbaRecorderEntry::~WbaRecorderEntry()
{
    // Stops the three threads, each after running what is still queued. After Shutdown has joined
    // them, stop only sets the flag again.
    m_ui.stop();
    m_io.stop();
    m_renderer.stop();
}

void WbaRecorderEntry::GetEngineInfo(WBA::EngineInfo& info)
{
    m_log->record("Entry::GetEngineInfo");
    // Recorded before locking; the log guards itself with its own mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    info = m_engineInfo;
}

std::shared_ptr<WBA::MainArgs> WbaRecorderEntry::CreateMainArgs(void* moduleInstance)
{
    m_log->record("Entry::CreateMainArgs", {moduleInstance ? L"instance" : L"null"});
    return makeRecordingMainArgs();
}

std::int32_t WbaRecorderEntry::ExecuteProcess(std::shared_ptr<WBA::MainArgs> args, std::shared_ptr<WBA::App> app)
{
    m_log->record("Entry::ExecuteProcess", {args ? L"args" : L"null", app ? L"app" : L"null"});
    std::lock_guard<std::mutex> lock(m_mutex);
    // The configured answer, -1 by default.
    return m_executeProcessResult;
}

std::shared_ptr<WBA::Settings> WbaRecorderEntry::CreateSettings()
{
    m_log->record("Entry::CreateSettings");
    return makeRecordingSettings(m_log);
}

bool WbaRecorderEntry::Initialize(
    std::shared_ptr<WBA::MainArgs> args, std::shared_ptr<WBA::Settings> settings, std::shared_ptr<WBA::App> app)
{
    m_log->record(
        "Entry::Initialize", {args ? L"args" : L"null", settings ? L"settings" : L"null", app ? L"app" : L"null"});
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_initialized) {
            // A second Initialize answers false and changes nothing, whatever setInitializeResult
            // says.
            return false;
        }
        m_initialized = true;
        // The port read from the host's settings, kept for GetRemoteDebuggingUrl.
        m_debuggingPort = recordedDebuggingPort(settings);
        m_app = app;
        // Like the real engine: only schemes added before the start are ever served.
        m_servedSchemes = m_schemes;
    }
    // The engine asks for the proxy instruction while it starts, on this thread.
    if (app) {
        // Called outside the lock, since the host's code may call back into the entry. The answer
        // is not kept.
        if (const auto proxy = app->GetProxySettings()) {
            auto mode = WBA::ProxyMode::System;
            std::wstring server;
            proxy->Get(mode, server);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The configured result comes after the start work, so a false answer still leaves the entry
    // initialized.
    return m_initializeResult;
}

bool WbaRecorderEntry::PreProcessMessage(void* nativeMessage)
{
    m_log->record("Entry::PreProcessMessage", {nativeMessage ? L"message" : L"null"});
    // Never consumes a native message.
    return false;
}

void WbaRecorderEntry::DoMessageLoopWork()
{
    m_log->record("Entry::DoMessageLoopWork");
}

void WbaRecorderEntry::Shutdown()
{
    m_log->record("Entry::Shutdown");
    // Lets work already queued reach the host before the threads stop.
    waitForIdle();
    m_ui.stop();
    m_io.stop();
    m_renderer.stop();
    // The stopped engine lets go of everything the host gave it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_app.reset();
    m_schemes.clear();
    m_servedSchemes.clear();
    for (auto& browser : m_browsers) {
        // Each browser keeps its number, so browsers() still lists it, but it drops its client,
        // handlers and page global. created is cleared, so isBrowserAlive is false and state()
        // finds nothing to deliver to.
        browser.second = BrowserState();
        browser.second.closed = true;
    }
}

std::shared_ptr<WBA::WindowHandle> WbaRecorderEntry::CreateWindowHandle()
{
    m_log->record("Entry::CreateWindowHandle");
    // Browser 0: the handle belongs to no browser.
    return makeRecordingWindowHandle(m_log, 0);
}

std::shared_ptr<WBA::WindowRect> WbaRecorderEntry::CreateWindowRect()
{
    m_log->record("Entry::CreateWindowRect");
    return makeRecordingWindowRect(m_log);
}

std::shared_ptr<WBA::WindowInfo> WbaRecorderEntry::CreateWindowInfo()
{
    m_log->record("Entry::CreateWindowInfo");
    return makeRecordingWindowInfo(m_log);
}

std::shared_ptr<WBA::BrowserSettings> WbaRecorderEntry::CreateBrowserSettings()
{
    m_log->record("Entry::CreateBrowserSettings");
    return makeRecordingBrowserSettings(m_log);
}

bool WbaRecorderEntry::CreateBrowser(std::shared_ptr<WBA::WindowInfo> windowInfo, std::shared_ptr<WBA::Client> client,
    const std::wstring& url, std::shared_ptr<WBA::BrowserSettings> settings)
{
    m_log->record("Entry::CreateBrowser",
        {windowInfo ? L"windowInfo" : L"null", client ? L"client" : L"null", url, settings ? L"settings" : L"null"});
    bool autoCreate = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A configured false or a null client creates nothing and uses up no number.
        if (!m_createBrowserResult || !client) {
            return false;
        }
        autoCreate = m_autoCreate;
    }
    // Numbering and the queries for the client's handlers run on the calling thread.
    const int browser = addBrowser(client, url);
    if (autoCreate) {
        // Delivered later on the UI thread, so CreateBrowser returns before OnAfterCreated;
        // waitForIdle waits for it.
        m_ui.post([this, browser] { deliverCreated(browser); });
    }
    return true;
}

void WbaRecorderEntry::AddCustomScheme(const WBA::SchemeInfo& scheme)
{
    m_log->record("Entry::AddCustomScheme",
        {scheme.scheme, scheme.domain, scheme.factory ? L"factory" : L"null", WbaCallLog::text(scheme.isStandard),
            WbaCallLog::text(scheme.isLocal), WbaCallLog::text(scheme.isDisplayIsolated)});
    std::lock_guard<std::mutex> lock(m_mutex);
    // Schemes added after Initialize are stored but never served, because Initialize copied the
    // list.
    m_schemes.push_back(scheme);
}

std::shared_ptr<WBA::Url> WbaRecorderEntry::CreateUrl(const std::wstring& text)
{
    m_log->record("Entry::CreateUrl", {text});
    return makeRecordingUrl(m_log, text);
}

std::shared_ptr<WBA::Request> WbaRecorderEntry::CreateRequest()
{
    m_log->record("Entry::CreateRequest");
    // Browser 0: a request not tied to any browser.
    return makeRecordingRequest(m_log, 0);
}

std::shared_ptr<WBA::PostData> WbaRecorderEntry::CreatePostData()
{
    m_log->record("Entry::CreatePostData");
    return makeRecordingPostData(m_log, 0);
}

std::shared_ptr<WBA::ProcessMessage> WbaRecorderEntry::CreateProcessMessage(const std::wstring& name)
{
    m_log->record("Entry::CreateProcessMessage", {name});
    return makeRecordingProcessMessage(m_log, name, 0);
}

WBA::ThreadTaskRunner* WbaRecorderEntry::GetThreadTaskRunner(WBA::ThreadId thread)
{
    m_log->record("Entry::GetThreadTaskRunner", {number(static_cast<int>(thread))});
    // Only the Renderer thread has a runner; UI, IO and any other id get null.
    return thread == WBA::ThreadId::Renderer ? m_rendererRunner.get() : nullptr;
}

std::wstring WbaRecorderEntry::GetRemoteDebuggingUrl()
{
    m_log->record("Entry::GetRemoteDebuggingUrl");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Empty before Initialize and when no positive port was set.
    if (!m_initialized || m_debuggingPort <= 0) {
        return {};
    }
    return L"http://localhost:" + number(m_debuggingPort);
}

std::vector<WbaRecordedCall> WbaRecorderEntry::calls()
{
    return m_log->calls();
}

std::vector<WbaRecordedCall> WbaRecorderEntry::callsNamed(const std::string& name)
{
    return m_log->callsNamed(name);
}

void WbaRecorderEntry::clearCalls()
{
    m_log->clear();
}

bool WbaRecorderEntry::waitForCalls(const std::string& name, std::size_t count, int timeoutMs)
{
    // Polls the count; on the Qt main thread events keep running during the wait.
    return WbaEngineThread::waitUntil([&] { return m_log->count(name) >= count; }, timeoutMs);
}

void WbaRecorderEntry::setEngineInfo(const WBA::EngineInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_engineInfo = info;
}

void WbaRecorderEntry::setExecuteProcessResult(std::int32_t result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_executeProcessResult = result;
}

void WbaRecorderEntry::setInitializeResult(bool result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initializeResult = result;
}

void WbaRecorderEntry::setCreateBrowserResult(bool result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_createBrowserResult = result;
}

void WbaRecorderEntry::setAutoCreateBrowsers(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_autoCreate = enabled;
}

void WbaRecorderEntry::setAutoCloseBrowsers(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_autoClose = enabled;
}

std::thread::id WbaRecorderEntry::threadId(Thread which)
{
    return thread(which).id();
}

void WbaRecorderEntry::runOn(Thread which, const std::function<void()>& work)
{
    // Runs inline when the caller is already on that thread.
    thread(which).run(work);
}

void WbaRecorderEntry::waitForIdle()
{
    // Work on one thread may queue work on another (a script call answers on the UI thread), so
    // go round until a whole round found nothing new to wait for.
    for (int round = 0; round < 3; ++round) {
        // Each run posts an empty task and waits for it, so everything queued earlier on that
        // thread has run. The order Renderer, IO, UI follows how work moves, for example a script
        // answer going from Renderer to UI. There are three rounds in all.
        m_renderer.run([] {});
        m_io.run([] {});
        m_ui.run([] {});
    }
}

std::vector<int> WbaRecorderEntry::browsers()
{
    std::vector<int> numbers;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& browser : m_browsers) {
        numbers.push_back(browser.first);
    }
    return numbers;
}

bool WbaRecorderEntry::isBrowserAlive(int browser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_browsers.find(browser);
    // Alive means created and not closed, so a browser still waiting for completeBrowserCreation
    // is not alive.
    return found != m_browsers.end() && found->second.created && !found->second.closed;
}

bool WbaRecorderEntry::completeBrowserCreation(int browser)
{
    bool delivered = false;
    // Runs on the UI thread like an automatic creation; false for an unknown browser or one
    // already created or closed.
    m_ui.run([&] { delivered = deliverCreated(browser); });
    return delivered;
}

std::wstring WbaRecorderEntry::frameUrl(int browser, int frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_browsers.find(browser);
    if (found == m_browsers.end()) {
        return {};
    }
    // A frame never named reads as empty; operator[] adds it under the lock.
    return found->second.frameUrls[frame];
}

void WbaRecorderEntry::setFrameUrl(int browser, int frame, const std::wstring& url)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_browsers.find(browser);
    if (found != m_browsers.end()) {
        // Unknown browsers are ignored. Any frame number may be set, and this is how a child frame
        // comes into being.
        found->second.frameUrls[frame] = url;
    }
}

void WbaRecorderEntry::setPageGlobal(int browser, const std::shared_ptr<WBA::JsObject>& global)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_browsers.find(browser);
    if (found != m_browsers.end()) {
        // Replaces any earlier global; a browser loses it when it closes.
        found->second.pageGlobal = global;
    }
}

std::shared_ptr<WBA::JsObject> WbaRecorderEntry::createPageContext(int browser, int frame)
{
    // Without an App (before Initialize or after Shutdown) the result is null and the Renderer
    // thread is not touched.
    const auto app = hostApp();
    std::shared_ptr<WBA::JsObject> external;
    if (app) {
        // The App's object is returned as it is and is not stored.
        m_renderer.run([&] { external = app->GetExternalJsObject(wrapBrowser(browser), wrapFrame(browser, frame)); });
    }
    return external;
}

bool WbaRecorderEntry::beforeBrowse(int browser, int frame, const std::wstring& url)
{
    // state() gives an empty copy for an unknown or closed browser, so no handler exists and
    // nothing is delivered.
    const auto handler = state(browser).requestHandler;
    bool cancel = false;
    if (handler) {
        m_ui.run([&] {
            // The request is a GET with the browser's extra headers and no body.
            cancel = handler->OnBeforeBrowse(
                wrapBrowser(browser), wrapFrame(browser, frame), makeRequest(browser, L"GET", url, {}));
        });
    }
    return cancel;
}

bool WbaRecorderEntry::beforeNavigation(int browser, int frame, const std::wstring& url)
{
    const auto app = hostApp();
    bool cancel = false;
    if (app) {
        m_renderer.run([&] {
            cancel = app->OnBeforeNavigation(
                wrapBrowser(browser), wrapFrame(browser, frame), makeRequest(browser, L"GET", url, {}));
        });
    }
    return cancel;
}

void WbaRecorderEntry::loadStart(int browser, int frame)
{
    if (const auto handler = state(browser).loadHandler) {
        m_ui.run([&] { handler->OnLoadStart(wrapBrowser(browser), wrapFrame(browser, frame)); });
    }
}

void WbaRecorderEntry::loadEnd(int browser, int frame, std::int32_t httpStatus)
{
    if (httpStatus < 0) {
        // A load that ended with a failure status reaches the host as a load error.
        loadError(browser, frame, httpStatus, {}, frameUrl(browser, frame));
        return;
    }
    if (const auto handler = state(browser).loadHandler) {
        m_ui.run([&] { handler->OnLoadEnd(wrapBrowser(browser), wrapFrame(browser, frame), httpStatus); });
    }
}

bool WbaRecorderEntry::loadError(
    int browser, int frame, std::int32_t errorCode, const std::wstring& errorText, const std::wstring& failedUrl)
{
    bool handled = false;
    if (const auto handler = state(browser).loadHandler) {
        m_ui.run([&] {
            handled = handler->OnLoadError(
                wrapBrowser(browser), wrapFrame(browser, frame), errorCode, errorText, failedUrl);
        });
    }
    return handled;
}

bool WbaRecorderEntry::beforePopup(
    int browser, int frame, const std::wstring& targetUrl, const std::wstring& targetFrameName)
{
    // A copy of the opener's state taken before the UI hop. For a closed opener it is empty, so no
    // handler is asked and the popup gets a null client.
    const auto opener = state(browser);
    bool cancel = false;
    int popup = 0;
    bool autoCreate = false;
    m_ui.run([&] {
        std::shared_ptr<WBA::Client> client;
        if (opener.lifeSpanHandler) {
            // The host gets copies; what it changes in them does not reach the engine.
            const auto windowInfo = makeRecordingWindowInfo(m_log);
            const auto settings = makeRecordingBrowserSettings(m_log);
            // client starts null; only the host can fill it in.
            cancel = opener.lifeSpanHandler->OnBeforePopup(wrapBrowser(browser), wrapFrame(browser, frame), targetUrl,
                targetFrameName, *windowInfo, client, *settings);
        }
        if (!cancel) {
            // The host's client wins, otherwise the opener's; the popup takes the next number.
            popup = addBrowser(client ? client : opener.client, targetUrl);
            std::lock_guard<std::mutex> lock(m_mutex);
            // addBrowser takes the same mutex itself, so the lock is taken only after it returns.
            autoCreate = m_autoCreate;
        }
    });
    if (popup != 0 && autoCreate) {
        // Runs after OnBeforePopup's task has returned, so the host sees OnBeforePopup finish
        // before OnAfterCreated.
        completeBrowserCreation(popup);
    }
    return cancel;
}

void WbaRecorderEntry::closeBrowser(int browser)
{
    // Delivers the close whatever setAutoCloseBrowsers says; an unknown, uncreated, closing or
    // closed browser gets nothing.
    m_ui.run([&] { deliverClose(browser); });
}

bool WbaRecorderEntry::contextMenu(int browser, int frame, std::int32_t typeFlags)
{
    // Without a context-menu handler the menu shows.
    bool showMenu = true;
    if (const auto handler = state(browser).contextMenuHandler) {
        m_ui.run([&] {
            // params owns the parameters and ends with this task, so the host gets a pointer that
            // is valid only during the call.
            const auto params = makeRecordingContextMenuParams(m_log, browser, typeFlags);
            showMenu = handler->OnBeforeContextMenu(wrapBrowser(browser), wrapFrame(browser, frame), params.get());
        });
    }
    return showMenu;
}

bool WbaRecorderEntry::requestGeolocation(int browser, const std::wstring& requestingUrl, std::int32_t requestId)
{
    bool answers = false;
    if (const auto handler = state(browser).geolocationHandler) {
        m_ui.run([&] {
            // The callback records the host's answer whenever the host gives it.
            answers = handler->OnRequestGeolocationPermission(
                wrapBrowser(browser), requestingUrl, requestId, makeRecordingGeolocationCallback(m_log, browser));
        });
    }
    return answers;
}

bool WbaRecorderEntry::deliverProcessMessage(
    int browser, WBA::ProcessId source, const std::wstring& name, const std::vector<WBA::JsValue>& arguments)
{
    // The message belongs to the browser; filling in its arguments is muted, so only the host's
    // reads are recorded.
    const auto message = makeRecordingProcessMessage(m_log, name, browser);
    {
        WbaCallLog::Mute mute;
        message->SetArguments(arguments);
    }
    bool handled = false;
    // A Browser source goes to the App on the Renderer thread; any other source reaches no
    // handler.
    if (source == WBA::ProcessId::Renderer) {
        // A message from the renderer arrives in the browser process: the client's.
        if (const auto client = state(browser).client) {
            m_ui.run([&] { handled = client->OnProcessMessageReceived(wrapBrowser(browser), source, message); });
        }
    } else if (source == WBA::ProcessId::Browser) {
        const auto app = hostApp();
        if (app) {
            m_renderer.run([&] { handled = app->OnProcessMessageReceived(wrapBrowser(browser), source, message); });
        }
    }
    return handled;
}

WbaServedRequest WbaRecorderEntry::request(
    int browser, const std::wstring& method, const std::wstring& url, const std::string& body)
{
    WbaServedRequest served;
    // The whole exchange, waits for Continue included, runs on the IO thread while the caller
    // waits.
    m_io.run([&] { served = serve(browser, method, url, body); });
    return served;
}

void WbaRecorderEntry::setRequestHeader(int browser, const std::wstring& name, const std::wstring& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_browsers.find(browser);
    if (found != m_browsers.end()) {
        // Set again under the same name, the header replaces the earlier value. makeRequest adds
        // it to every later request, those of beforeBrowse and beforeNavigation included.
        found->second.requestHeaders[name] = value;
    }
}

std::wstring WbaRecorderEntry::resourceRedirect(
    int browser, int frame, const std::wstring& requestUrl, const std::wstring& newUrl)
{
    // The handler may rewrite target in place; without a handler the new URL stands.
    std::wstring target = newUrl;
    if (const auto handler = state(browser).requestHandler) {
        m_io.run(
            [&] { handler->OnResourceRedirect(wrapBrowser(browser), wrapFrame(browser, frame), requestUrl, target); });
    }
    return target;
}

const WbaCallLogPtr& WbaRecorderEntry::log() const
{
    return m_log;
}

void WbaRecorderEntry::hostClosesBrowser(int browser)
{
    bool autoClose = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        autoClose = m_autoClose;
    }
    if (autoClose) {
        // Posted, not run, so DoClose and OnBeforeClose arrive after the host's CloseBrowser has
        // returned.
        m_ui.post([this, browser] { deliverClose(browser); });
    }
}

bool WbaRecorderEntry::hostExecutesScript(int browser, const std::wstring& objectPath, const std::wstring& functionName,
    const std::vector<WBA::JsValue>* arguments, const std::shared_ptr<WBA::JsFunctionCallback>& callback,
    const void* userToken)
{
    std::shared_ptr<WBA::JsObject> global;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_browsers.find(browser);
        // An unknown or closed browser refuses the call: nothing is queued and the host gets
        // false.
        if (found == m_browsers.end() || found->second.closed) {
            return false;
        }
        // Taken now, so a global set after this call is not used for it.
        global = found->second.pageGlobal;
    }
    // What survives the trip to the renderer: values up to the first Empty or Date.
    std::vector<WBA::JsValue> sent;
    bool convertible = true;
    if (arguments) {
        for (const auto& argument : *arguments) {
            // For example, (Int 1, Empty, String "x") sends only Int 1.
            if (argument.type == WBA::JsValueType::Empty || argument.type == WBA::JsValueType::Date) {
                break;
            }
            // The renderer converts no list entries: such a call is dropped without an answer.
            convertible = convertible && argument.type != WBA::JsValueType::Array;
            sent.push_back(argument);
        }
    }
    // The task gets copies of everything it needs. The result is whether it was queued, false once
    // the Renderer thread has stopped, so a non-convertible call still answers true.
    return m_renderer.post([this, global, sent, convertible, objectPath, functionName, callback, userToken] {
        if (!convertible) {
            return;
        }
        std::vector<WBA::JsVariant> variants;
        for (const auto& argument : sent) {
            WBA::JsVariant variant;
            if (argument.type == WBA::JsValueType::UInt) {
                WBA::JsValue asInt;
                // A UInt arrives as an Int, so UInt 7 becomes Int 7.
                asInt.SetInt(static_cast<std::int32_t>(argument.value.uintValue));
                variant.SetValue(asInt);
            } else {
                variant.SetValue(argument);
            }
            variants.push_back(variant);
        }
        WBA::JsVariant result;
        // No global or a failed call gives success false and an Empty value.
        const bool success = global && WBA::JsObjectPath::call(global, objectPath, functionName, variants, result);
        const WBA::JsValue value = success ? pageResult(result) : WBA::JsValue();
        if (callback) {
            // The answer takes a second hop, onto the UI thread; this is why waitForIdle goes
            // round more than once.
            m_ui.post([callback, objectPath, functionName, success, value, userToken] {
                callback->OnResult(objectPath, functionName, success, value, userToken);
            });
        }
    });
}

std::shared_ptr<WBA::App> WbaRecorderEntry::hostApp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied under the lock, so the caller can run host code without holding the mutex.
    return m_app;
}

WbaEngineThread& WbaRecorderEntry::thread(Thread which)
{
    switch (which) {
    case Thread::Ui:
        return m_ui;
    case Thread::Io:
        return m_io;
    case Thread::Renderer:
        break;
    }
    // Renderer, and any value outside the listed ones.
    return m_renderer;
}

int WbaRecorderEntry::addBrowser(const std::shared_ptr<WBA::Client>& client, const std::wstring& url)
{
    BrowserState browser;
    browser.client = client;
    if (client) {
        // Asked once, in this order, on the thread that creates the browser.
        browser.requestHandler = client->GetRequestHandler();
        browser.lifeSpanHandler = client->GetLifeSpanHandler();
        browser.loadHandler = client->GetLoadHandler();
        browser.dragHandler = client->GetDragHandler();
        browser.contextMenuHandler = client->GetContextMenuHandler();
        browser.geolocationHandler = client->GetGeolocationHandler();
    }
    // The main frame starts out showing the URL of the creation.
    browser.frameUrls[0] = url;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbers start at 1 and are never reused; refused creations never get here.
    const int number = ++m_lastBrowser;
    m_browsers[number] = browser;
    return number;
}

WbaRecorderEntry::BrowserState WbaRecorderEntry::state(int browser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_browsers.find(browser);
    // A closed browser looks like an unknown one: no client, no handlers, no headers.
    if (found == m_browsers.end() || found->second.closed) {
        return {};
    }
    // A copy, so handlers can be called without the lock held.
    return found->second;
}

std::shared_ptr<WBA::Browser> WbaRecorderEntry::wrapBrowser(int browser)
{
    return std::make_shared<RecorderBrowser>(*this, browser);
}

std::shared_ptr<WBA::Frame> WbaRecorderEntry::wrapFrame(int browser, int frame)
{
    return std::make_shared<RecorderFrame>(*this, browser, frame);
}

std::shared_ptr<WBA::Request> WbaRecorderEntry::makeRequest(
    int browser, const std::wstring& method, const std::wstring& url, const std::string& body)
{
    // Muted because the setters below are the adapter's calls, not the host's.
    WbaCallLog::Mute mute;
    auto request = makeRecordingRequest(m_log, browser);
    request->SetMethod(method);
    request->SetUrl(url);
    for (const auto& header : state(browser).requestHeaders) {
        setRecordingRequestHeader(request, header.first, header.second);
    }
    // An empty body gives no post data at all rather than empty post data.
    if (!body.empty()) {
        auto postData = makeRecordingPostData(m_log, browser);
        postData->SetBytes(body.data(), body.size());
        request->SetPostData(postData);
    }
    return request;
}

bool WbaRecorderEntry::deliverCreated(int browser)
{
    WBA::LifeSpanHandler* handler = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_browsers.find(browser);
        // Each browser gets OnAfterCreated at most once, and never after it has closed.
        if (found == m_browsers.end() || found->second.created || found->second.closed) {
            return false;
        }
        // Marked before the host runs, so a second delivery racing this one is refused.
        found->second.created = true;
        handler = found->second.lifeSpanHandler;
    }
    if (handler) {
        // Called without the lock, since the host may call back into the entry.
        handler->OnAfterCreated(wrapBrowser(browser));
    }
    return true;
}

void WbaRecorderEntry::deliverClose(int browser)
{
    WBA::LifeSpanHandler* handler = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_browsers.find(browser);
        // closing refuses a second close while DoClose and OnBeforeClose are still running.
        if (found == m_browsers.end() || !found->second.created || found->second.closing || found->second.closed) {
            return;
        }
        found->second.closing = true;
        handler = found->second.lifeSpanHandler;
    }
    if (handler) {
        // Whatever DoClose answers, the browser goes; true only means the host closes its own windows.
        handler->DoClose(wrapBrowser(browser));
        handler->OnBeforeClose(wrapBrowser(browser));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The reset keeps only the frame URLs and marks the browser created and closed: frameUrl still
    // answers, but the client, handlers, headers and page global are gone.
    auto& closed = m_browsers[browser];
    const auto urls = closed.frameUrls;
    closed = BrowserState();
    closed.created = true;
    closed.closed = true;
    closed.frameUrls = urls;
}

WbaServedRequest WbaRecorderEntry::serve(
    int browser, const std::wstring& method, const std::wstring& url, const std::string& body)
{
    WbaServedRequest served;
    const auto request = makeRequest(browser, method, url, body);
    std::shared_ptr<WBA::ResourceHandler> handler;
    if (const auto requestHandler = state(browser).requestHandler) {
        // A true answer vetoes the request before any resource handler is asked.
        if (requestHandler->OnBeforeResourceLoad(request)) {
            served.outcome = WbaServedRequest::Outcome::Cancelled;
            return served;
        }
        handler = requestHandler->GetResourceHandler(request);
    }
    if (!handler) {
        // Scheme factories are asked only when no request handler exists or it gave no resource
        // handler.
        handler = schemeHandler(url, request);
    }
    if (!handler) {
        // No handler at all: the result goes back as it was default-constructed.
        return served;
    }

    const auto gate = std::make_shared<RequestGate>();
    // Every Continue or Cancel the host makes on the callback reaches the gate, from whatever
    // thread it comes.
    const auto callback = makeRecordingCallback(m_log, browser, [gate](bool continued) { gate->answer(continued); });
    // Handled is the only answer that goes on; Default ends the request as cancelled too.
    if (handler->ProcessRequest(request, callback) != WBA::ResourceResult::Handled) {
        served.outcome = WbaServedRequest::Outcome::Cancelled;
        return served;
    }
    // The first wait is for Continue number 1, and each later wait asks for one more. Continues
    // already counted are therefore never used twice.
    int continues = 1;
    bool timedOut = false;
    if (!gate->waitForContinue(continues, timedOut)) {
        // The handler is told to cancel both on timeout and on Cancel.
        handler->Cancel();
        served.outcome = timedOut ? WbaServedRequest::Outcome::TimedOut : WbaServedRequest::Outcome::Cancelled;
        return served;
    }

    const auto response = makeRecordingResponse(m_log, browser);
    // The handler sets the length (negative means unknown) and may set a redirect URL; status and
    // MIME type are then read back from the response.
    handler->GetResponseHeaders(response, served.length, served.redirectUrl);
    readRecordedResponse(response, served.status, served.mimeType);
    served.outcome = WbaServedRequest::Outcome::Served;
    // A redirect ends here with outcome Served and no body.
    if (!served.redirectUrl.empty()) {
        return served;
    }

    std::vector<char> buffer(kReadChunk);
    for (;;) {
        // A known length stops the reading once that many bytes have arrived; with length 5000 it
        // stops after the second chunk.
        if (served.length >= 0 && static_cast<std::int64_t>(served.body.size()) >= served.length) {
            break;
        }
        std::int32_t bytesRead = 0;
        // A false answer from ReadResponse ends the body with what was read so far.
        if (!handler->ReadResponse(buffer.data(), kReadChunk, bytesRead, callback)) {
            break;
        }
        if (bytesRead > 0) {
            // bytesRead is clamped to the chunk size, so no more than the buffer holds is ever
            // appended.
            served.body.append(buffer.data(), static_cast<std::size_t>(std::min(bytesRead, kReadChunk)));
            continue;
        }
        // No data yet: the handler calls Continue once there is more.
        if (!gate->waitForContinue(++continues, timedOut)) {
            handler->Cancel();
            served.outcome = timedOut ? WbaServedRequest::Outcome::TimedOut : WbaServedRequest::Outcome::Cancelled;
            return served;
        }
    }
    if (served.length >= 0 && static_cast<std::int64_t>(served.body.size()) > served.length) {
        // A body longer than the stated length is cut: two 4096-byte chunks (8192 bytes) with
        // length 5000 become 5000 bytes.
        served.body.resize(static_cast<std::size_t>(served.length));
    }
    return served;
}

std::shared_ptr<WBA::ResourceHandler> WbaRecorderEntry::schemeHandler(
    const std::wstring& url, const std::shared_ptr<WBA::Request>& request)
{
    // The scheme is compared in lower case and the host as QUrl gives it.
    const QUrl parsed(QString::fromStdWString(url));
    const std::wstring scheme = parsed.scheme().toLower().toStdWString();
    const std::wstring host = parsed.host().toStdWString();
    std::vector<WBA::SchemeInfo> schemes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the schemes copied at Initialize are searched.
        schemes = m_servedSchemes;
    }
    // A factory for the exact host wins over one for every host of the scheme.
    std::shared_ptr<WBA::SchemeHandlerFactory> factory;
    for (const auto& info : schemes) {
        if (info.scheme != scheme || !info.factory) {
            continue;
        }
        if (info.domain == host) {
            factory = info.factory;
            break;
        }
        if (info.domain.empty() && !factory) {
            factory = info.factory;
        }
    }
    // Null when no factory matches; otherwise the factory's answer is returned as it is.
    return factory ? factory->Create(scheme, request) : nullptr;
}
