// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <QDir>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "support/wba/AbstractWbaPlayer.h"
#include "support/wba/FakeJsObject.h"
#include "support/wba/WbaRecorderLibrary.h"
#include "wba/App.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/BrowserSettings.h"
#include "wba/Callback.h"
#include "wba/Client.h"
#include "wba/ContextMenuHandler.h"
#include "wba/ContextMenuParams.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/GeolocationCallback.h"
#include "wba/GeolocationHandler.h"
#include "wba/JScript.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsObject.h"
#include "wba/JsVariant.h"
#include "wba/LifeSpanHandler.h"
#include "wba/LoadHandler.h"
#include "wba/MainArgs.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/RequestHandler.h"
#include "wba/ResourceHandler.h"
#include "wba/Response.h"
#include "wba/SchemeHandlerFactory.h"
#include "wba/SchemeInfo.h"
#include "wba/Settings.h"
#include "wba/ThreadTaskRunner.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

// Registers both enums so they can be QTest column types in testRequestOutcomes_data.
Q_DECLARE_METATYPE(WbaServedRequest::Outcome)
Q_DECLARE_METATYPE(WBA::ResourceResult)

namespace
{

/** Where host code ran: "main" or the engine thread's name. */
class ThreadNames
{
public:
    // With every id default-constructed, no running thread matches any of them, so name reports
    // "other" until init assigns a real instance.
    ThreadNames() = default;
    // The thread that constructs this becomes "main". init constructs it on the test thread and
    // reads the three engine thread ids from the player.
    explicit ThreadNames(AbstractWbaPlayer* player)
        : m_main(std::this_thread::get_id())
        , m_ui(player->threadId(AbstractWbaPlayer::Thread::Ui))
        , m_io(player->threadId(AbstractWbaPlayer::Thread::Io))
        , m_renderer(player->threadId(AbstractWbaPlayer::Thread::Renderer))
    {
    }

    // Checks run in a fixed order: if two ids were equal, main wins over ui, then io, then
    // renderer.
    QString name(std::thread::id thread) const
    {
        if (thread == m_main) {
            return QStringLiteral("main");
        }
        if (thread == m_ui) {
            return QStringLiteral("ui");
        }
        if (thread == m_io) {
            return QStringLiteral("io");
        }
        return thread == m_renderer ? QStringLiteral("renderer") : QStringLiteral("other");
    }

private:
    std::thread::id m_main;
    std::thread::id m_ui;
    std::thread::id m_io;
    std::thread::id m_renderer;
};

/** Serves one body; how it answers and whether Continue comes later is up to the test. */
class FakeResourceHandler : public WBA::ResourceHandler
{
public:
    // event reports each handler call to the host's log. answer decides ProcessRequest's result,
    // and continueLater moves every Continue onto the main thread.
    FakeResourceHandler(
        std::function<void(const char*)> event, std::string body, WBA::ResourceResult answer, bool continueLater)
        : m_event(std::move(event))
        , m_body(std::move(body))
        , m_answer(answer)
        , m_continueLater(continueLater)
    {
    }

    void Cancel() override
    {
        m_event("ResourceHandler::Cancel");
    }

    // Always status 200 and text/html, with the length taken from the body. The last out parameter
    // is left as it was given.
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring&) override
    {
        m_event("ResourceHandler::GetResponseHeaders");
        response->SetStatus(200);
        response->SetMimeType(L"text/html");
        responseLength = static_cast<std::int64_t>(m_body.size());
    }

    WBA::ResourceResult ProcessRequest(
        std::shared_ptr<WBA::Request> request, std::shared_ptr<WBA::Callback> callback) override
    {
        m_event("ResourceHandler::ProcessRequest");
        if (const auto body = request->GetPostData()) {
            // Sizes the buffer to the declared byte count, then shrinks it to the number of bytes
            // GetBytes actually copied.
            m_requestBody.resize(body->GetBytesCount());
            m_requestBody.resize(body->GetBytes(m_requestBody.size(), &m_requestBody[0]));
        }
        // Only Handled continues the request. Refused and Default return without calling Continue,
        // which the outcome rows in testRequestOutcomes rely on.
        if (m_answer == WBA::ResourceResult::Handled) {
            continueNowOrLater(callback);
        }
        return m_answer;
    }

    bool ReadResponse(void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead,
        std::shared_ptr<WBA::Callback> callback) override
    {
        m_event("ResourceHandler::ReadResponse");
        // With continueLater, the first read returns true with zero bytes and schedules Continue.
        // m_stalled limits this to one read, and later reads deliver data.
        if (m_continueLater && !m_stalled) {
            // Nothing ready yet: say so and continue from the main thread.
            m_stalled = true;
            bytesRead = 0;
            continueNowOrLater(callback);
            return true;
        }
        // Takes the smaller of the room offered and what remains. For a 10003-byte body read 4096
        // at a time, the reads give 4096, 4096, 1811 and then 0.
        const auto count = std::min(static_cast<std::size_t>(bytesToRead), m_body.size() - m_offset);
        std::memcpy(buffer, m_body.data() + m_offset, count);
        m_offset += count;
        bytesRead = static_cast<std::int32_t>(count);
        // A read that finds nothing left returns false, which ends the response.
        return count > 0;
    }

    std::string requestBody() const
    {
        return m_requestBody;
    }

private:
    // Either calls Continue at once on the current thread, or posts it through the application's
    // event loop so that it runs on the main thread. The lambda's copy of the shared_ptr keeps the
    // callback alive until then.
    void continueNowOrLater(const std::shared_ptr<WBA::Callback>& callback)
    {
        if (m_continueLater) {
            QTimer::singleShot(0, QCoreApplication::instance(), [callback] { callback->Continue(); });
        } else {
            callback->Continue();
        }
    }

    std::function<void(const char*)> m_event;
    std::string m_body;
    WBA::ResourceResult m_answer;
    bool m_continueLater = false;
    bool m_stalled = false;
    std::size_t m_offset = 0;
    std::string m_requestBody;
};

/**
 * A host: application object, client with every handler but drag, and the scheme factory of
 * host "api". It notes each call with the thread it came on.
 */
class FakeHost : public WBA::App,
                 public WBA::Client,
                 public WBA::LifeSpanHandler,
                 public WBA::LoadHandler,
                 public WBA::RequestHandler,
                 public WBA::ContextMenuHandler,
                 public WBA::GeolocationHandler,
                 public WBA::SchemeHandlerFactory
{
public:
    struct Event
    {
        QString name;
        std::thread::id thread;
    };

    // Answers null, so the page gets no external object; createPageContext then returns nothing in
    // testHostEventsArriveInOrderOnEngineThreads.
    std::shared_ptr<WBA::JsObject> GetExternalJsObject(
        std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>) override
    {
        event("App::GetExternalJsObject");
        return nullptr;
    }

    bool OnProcessMessageReceived(
        std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>) override
    {
        event("OnProcessMessageReceived");
        return false;
    }

    bool OnBeforeNavigation(
        std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::shared_ptr<WBA::Request>) override
    {
        event("App::OnBeforeNavigation");
        return false;
    }

    std::shared_ptr<WBA::ProxySettings> GetProxySettings() override
    {
        event("App::GetProxySettings");
        return nullptr;
    }

    WBA::RequestHandler* GetRequestHandler() override
    {
        event("Client::GetRequestHandler");
        return this;
    }

    WBA::LifeSpanHandler* GetLifeSpanHandler() override
    {
        event("Client::GetLifeSpanHandler");
        return this;
    }

    WBA::LoadHandler* GetLoadHandler() override
    {
        event("Client::GetLoadHandler");
        return this;
    }

    // The one getter that answers null; the others return this host for their handler.
    WBA::DragHandler* GetDragHandler() override
    {
        event("Client::GetDragHandler");
        return nullptr;
    }

    WBA::ContextMenuHandler* GetContextMenuHandler() override
    {
        event("Client::GetContextMenuHandler");
        return this;
    }

    WBA::GeolocationHandler* GetGeolocationHandler() override
    {
        event("Client::GetGeolocationHandler");
        return this;
    }

    // Stored under the mutex because it arrives on the ui thread while the test reads browser() on
    // the main thread.
    void OnAfterCreated(std::shared_ptr<WBA::Browser> browser) override
    {
        event("LifeSpanHandler::OnAfterCreated");
        std::lock_guard<std::mutex> lock(m_mutex);
        m_browser = browser;
    }

    // Answers false. In the expected event order, OnBeforeClose still follows DoClose.
    bool DoClose(std::shared_ptr<WBA::Browser>) override
    {
        event("LifeSpanHandler::DoClose");
        return false;
    }

    void OnBeforeClose(std::shared_ptr<WBA::Browser>) override
    {
        event("LifeSpanHandler::OnBeforeClose");
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clearing the browser lets cleanup skip a browser that has already closed.
        m_browser.reset();
    }

    // The client out parameter becomes popupClient even when the popup is cancelled; the return
    // value decides whether it is cancelled.
    bool OnBeforePopup(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, const std::wstring&,
        const std::wstring&, WBA::WindowInfo&, std::shared_ptr<WBA::Client>& client, WBA::BrowserSettings&) override
    {
        event("LifeSpanHandler::OnBeforePopup");
        client = popupClient;
        return cancelPopups;
    }

    void OnLoadStart(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>) override
    {
        event("LoadHandler::OnLoadStart");
    }

    void OnLoadEnd(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::int32_t) override
    {
        event("LoadHandler::OnLoadEnd");
    }

    bool OnLoadError(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame, std::int32_t errorCode,
        const std::wstring& errorText, const std::wstring& failedUrl) override
    {
        event("LoadHandler::OnLoadError");
        std::lock_guard<std::mutex> lock(m_mutex);
        // Joins code, text, failed URL and the frame's URL with "|". A load end with status -3
        // gives "-3||url|url" when the text is empty.
        m_loadError = QStringLiteral("%1|%2|%3|%4")
                          .arg(errorCode)
                          .arg(QString::fromStdWString(errorText), QString::fromStdWString(failedUrl),
                              QString::fromStdWString(frame->GetUrl()));
        return true;
    }

    bool OnBeforeBrowse(
        std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::shared_ptr<WBA::Request>) override
    {
        event("RequestHandler::OnBeforeBrowse");
        return false;
    }

    // true cancels the request before any handler is asked, which ends as the Cancelled outcome.
    bool OnBeforeResourceLoad(std::shared_ptr<WBA::Request>) override
    {
        event("RequestHandler::OnBeforeResourceLoad");
        return vetoResources;
    }

    // Null here makes the request go on to the scheme factory, as the expected events show with
    // Create right after this call.
    std::shared_ptr<WBA::ResourceHandler> GetResourceHandler(std::shared_ptr<WBA::Request>) override
    {
        event("RequestHandler::GetResourceHandler");
        return nullptr;
    }

    void OnResourceRedirect(
        std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, const std::wstring&, std::wstring& newUrl) override
    {
        event("RequestHandler::OnResourceRedirect");
        // An empty redirectTo gives an empty newUrl, which testResourceRedirect checks.
        newUrl = redirectTo;
    }

    bool OnBeforeContextMenu(
        std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, WBA::ContextMenuParams* params) override
    {
        event("ContextMenuHandler::OnBeforeContextMenu");
        // True only when the Selection bit is set: Selection|Link gives true, NoLink alone gives
        // false.
        return (params->GetTypeFlags() & WBA::ContextMenuTypeFlags::Selection) != 0;
    }

    bool OnRequestGeolocationPermission(std::shared_ptr<WBA::Browser>, const std::wstring&, std::int32_t,
        std::shared_ptr<WBA::GeolocationCallback> callback) override
    {
        event("GeolocationHandler::OnRequestGeolocationPermission");
        // Grants the permission synchronously, on whatever thread asks; the player records this as
        // one Continue call with "true".
        callback->Continue(true);
        return true;
    }

    // Accepts every scheme and host; the URL filtering happens in Create.
    bool CanHandle(const std::wstring&, const std::wstring&) override
    {
        event("SchemeHandlerFactory::CanHandle");
        return true;
    }

    std::shared_ptr<WBA::ResourceHandler> Create(const std::wstring&, std::shared_ptr<WBA::Request> request) override
    {
        event("SchemeHandlerFactory::Create");
        if (request->GetUrl().find(L"//api/") == std::wstring::npos) {
            return nullptr;
        }
        // Each handler copies the current replyBody, handlerAnswer and continueLater, so changing
        // them later affects only handlers created afterwards.
        auto handler = std::make_shared<FakeResourceHandler>(
            [this](const char* name) { event(name); }, replyBody, handlerAnswer, continueLater);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept so that a test can read the request body the handler received once the request is
        // over.
        m_lastHandler = handler;
        return handler;
    }

    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy under the lock, so the caller can iterate it while engine threads keep
        // appending.
        return m_events;
    }

    QStringList eventsOnThreads(const ThreadNames& names)
    {
        QStringList list;
        for (const auto& entry : events()) {
            // Each entry reads as "name@thread", for example "LoadHandler::OnLoadStart@ui".
            list << entry.name + "@" + names.name(entry.thread);
        }
        return list;
    }

    void clearEvents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

    std::shared_ptr<WBA::Browser> browser()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_browser;
    }

    std::shared_ptr<FakeResourceHandler> lastHandler()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastHandler;
    }

    QString loadError()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loadError;
    }

    // Set by the test before the engine acts.
    std::string replyBody = "[\"id\"]";
    WBA::ResourceResult handlerAnswer = WBA::ResourceResult::Handled;
    bool continueLater = false;
    bool vetoResources = false;
    bool cancelPopups = false;
    std::shared_ptr<WBA::Client> popupClient;
    std::wstring redirectTo = L"https://elsewhere/";

private:
    void event(const char* name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The thread id is taken at the moment of the call, so it shows the thread that called the
        // handler.
        m_events.push_back({QString::fromLatin1(name), std::this_thread::get_id()});
    }

    // One mutex guards the event list, browser, last handler and load error, all of which engine
    // threads write and the test thread reads.
    std::mutex m_mutex;
    std::vector<Event> m_events;
    std::shared_ptr<WBA::Browser> m_browser;
    std::shared_ptr<FakeResourceHandler> m_lastHandler;
    QString m_loadError;
};

/** The page of a browser: a global object with DesktopAPI.onMessage, which keeps what it got. */
class FakePage : public FakeJsObject
{
public:
    explicit FakePage(bool isGlobal)
        : m_isGlobal(isGlobal)
    {
        // Only the global page owns a DesktopAPI child; that child has no child of its own.
        if (isGlobal) {
            m_desktopApi = std::make_shared<FakePage>(false);
        }
    }

    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override
    {
        // Only the DesktopAPI child answers, and only for onMessage; the global object has no
        // functions.
        if (m_isGlobal || name != L"onMessage") {
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_thread = std::this_thread::get_id();
        // Keeps only the last call's arguments. Only string payloads are read, so a non-string
        // argument is recorded as an empty string.
        m_received.clear();
        for (const auto& argument : arguments) {
            m_received << QString::fromStdWString(argument.value.stringValue);
        }
        WBA::JsValue answer;
        // Answers the integer 42; testScriptCallAnswersOnUiThread expects the callback to see it
        // as a double.
        answer.SetInt(42);
        result.SetValue(answer);
        return true;
    }

    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override
    {
        if (!m_isGlobal || name != L"DesktopAPI") {
            return false;
        }
        // Hands out the same child each time, so the test can read what the page received through
        // desktopApi().
        value.SetObject(m_desktopApi);
        return true;
    }

    std::shared_ptr<FakePage> desktopApi() const
    {
        return m_desktopApi;
    }

    QStringList received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    std::thread::id thread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread;
    }

private:
    bool m_isGlobal = false;
    std::shared_ptr<FakePage> m_desktopApi;
    std::mutex m_mutex;
    QStringList m_received;
    std::thread::id m_thread;
};

/** Keeps what a page function call answered. */
class FakeScriptCallback : public WBA::JsFunctionCallback
{
public:
    void OnResult(const std::wstring& objectPath, const std::wstring& functionName, bool success,
        const WBA::JsValue& result, const void* userToken) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Formats "path.function success type number": success prints as 1 or 0, type is the
        // JsValueType tag, and the number is shown only for Double results.
        m_answer = QStringLiteral("%1.%2 %3 %4 %5")
                       .arg(QString::fromStdWString(objectPath), QString::fromStdWString(functionName))
                       .arg(success)
                       .arg(static_cast<int>(result.type))
                       .arg(result.type == WBA::JsValueType::Double ? result.value.doubleValue : 0.0);
        // The token is kept only so the test can compare its address.
        m_token = userToken;
        m_thread = std::this_thread::get_id();
        // Counting calls lets a test show that the callback never ran at all.
        m_calls++;
    }

    QString answer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answer;
    }

    int calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    const void* token()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_token;
    }

    std::thread::id thread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread;
    }

private:
    std::mutex m_mutex;
    QString m_answer;
    const void* m_token = nullptr;
    std::thread::id m_thread;
    int m_calls = 0;
};

} // namespace

/**
 * The recording browser adapter, bound like a host binds cefview: its entry, what it records of
 * the host's calls, and the engine it plays for the host's handlers on engine threads.
 */
class TestWbaRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testEntryAcceptsOnlyVersion27_data();
    void testEntryAcceptsOnlyVersion27();
    void testEntriesAreIndependent();
    void testHostEventsArriveInOrderOnEngineThreads();
    void testRecordsHostCalls();
    void testPostTask();
    void testScriptCallAnswersOnUiThread();
    void testScriptCallToMissingObjectFails();
    void testScriptCallWithArrayArgumentIsDropped();
    void testRequestContinuedLaterFromMainThread();
    void testRequestOutcomes_data();
    void testRequestOutcomes();
    void testSchemeAddedAfterInitializeIsNotServed();
    void testLoadEndWithFailureStatusIsLoadError();
    void testContextMenuAndGeolocationAnswers();
    void testPopups();
    void testResourceRedirect();

private:
    /** Binds a new entry and starts it the way tavdesk does, with the "https" scheme of the host. */
    void startEngine();
    /** Creates the page browser and waits until the host has it. */
    int createBrowser(const std::wstring& url = L"https://local_ui/index.html");

    // Loaded once in initTestCase. Each test then takes a fresh entry and player from it in init.
    WbaRecorderLibrary m_library;
    WBA::Entry* m_entry = nullptr;
    AbstractWbaPlayer* m_player = nullptr;
    std::shared_ptr<FakeHost> m_host;
    ThreadNames m_threads;
};

void TestWbaRecorder::initTestCase()
{
    // An absolute path makes the load independent of the library search path.
    QVERIFY(QDir::isAbsolutePath(WbaRecorderLibrary::path()));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
}

// Runs before each test: a new host, a new entry, the player bound to that entry, and the thread
// names read from that player.
void TestWbaRecorder::init()
{
    m_host = std::make_shared<FakeHost>();
    m_entry = m_library.entry();
    QVERIFY(m_entry);
    m_player = m_library.player(m_entry);
    QVERIFY(m_player);
    m_threads = ThreadNames(m_player);
}

void TestWbaRecorder::cleanup()
{
    // Like a host at the end: every browser closed, then the engine stopped once.
    if (const auto browser = m_host->browser()) {
        // Closes with force, then waits so that OnBeforeClose has run before the engine is shut
        // down.
        browser->GetHost()->CloseBrowser(true);
        m_player->waitForIdle();
    }
    m_entry->Shutdown();
    // The host is released only after Shutdown, so the engine never calls into a destroyed host.
    m_host.reset();
}

void TestWbaRecorder::startEngine()
{
    // The test requires -1 from ExecuteProcess before it goes on to register schemes and
    // initialize.
    QCOMPARE(m_entry->ExecuteProcess(m_entry->CreateMainArgs(nullptr), m_host), -1);
    WBA::SchemeInfo scheme;
    scheme.scheme = L"https";
    scheme.factory = m_host;
    scheme.isStandard = true;
    // Registered before Initialize; testSchemeAddedAfterInitializeIsNotServed shows that a scheme
    // added afterwards is not served.
    m_entry->AddCustomScheme(scheme);
    const auto settings = m_entry->CreateSettings();
    settings->SetCachePath(L"/tmp/wbacache");
    QVERIFY(settings->SetRemoteDebuggingPort(4001));
    QVERIFY(m_entry->Initialize(m_entry->CreateMainArgs(nullptr), settings, m_host));
}

// Returns the id of the newest browser, or 0 if creation failed or no browser appeared.
int TestWbaRecorder::createBrowser(const std::wstring& url)
{
    const auto windowInfo = m_entry->CreateWindowInfo();
    const auto rect = m_entry->CreateWindowRect();
    rect->Set(0, 0, 800, 600);
    windowInfo->SetAsChild(m_entry->CreateWindowHandle(), rect);
    if (!m_entry->CreateBrowser(windowInfo, m_host, url, m_entry->CreateBrowserSettings())) {
        return 0;
    }
    // Waiting lets the ui thread run OnAfterCreated, so m_host->browser() is set by the time this
    // returns.
    m_player->waitForIdle();
    const auto browsers = m_player->browsers();
    // back() is the most recently created browser.
    return browsers.empty() ? 0 : browsers.back();
}

void TestWbaRecorder::testEntryAcceptsOnlyVersion27_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("accepted");

    // The versions on either side of 27 must be refused, and 27 accepted.
    QTest::addRow("26") << 26 << false;
    QTest::addRow("27") << 27 << true;
    QTest::addRow("28") << 28 << false;
}

void TestWbaRecorder::testEntryAcceptsOnlyVersion27()
{
    QFETCH(int, version);
    QFETCH(bool, accepted);

    QLibrary library(WbaRecorderLibrary::path());
    QVERIFY(library.load());
    // Resolves the entry function by hand, so the requested version can differ from the one
    // m_library would pass.
    const auto entryFunction = reinterpret_cast<WBA::EntryFunction>(library.resolve(WBA::kEntryFunctionName));
    QVERIFY(entryFunction);
    WBA::Entry* entry = entryFunction(version);
    QCOMPARE(entry != nullptr, accepted);
    if (entry) {
        WBA::EngineInfo info;
        entry->GetEngineInfo(info);
        // An accepted entry must report the engine short name the host expects.
        QVERIFY(info.shortName == L"CEF");
        entry->Shutdown();
    }
}

void TestWbaRecorder::testEntriesAreIndependent()
{
    // A second entry from the same library must be a different object with a player of its own.
    WBA::Entry* other = m_library.entry();
    QVERIFY(other);
    QVERIFY(other != m_entry);
    QVERIFY(m_library.player(other) != m_player);
    QVERIFY(!m_library.player(nullptr));
    // The info object is a temporary freed at the end of the statement; the check only needs the
    // call to reach the other entry.
    other->GetEngineInfo(*std::make_unique<WBA::EngineInfo>());
    // The other entry's call must not appear in this entry's record.
    QCOMPARE(m_player->callsNamed("Entry::GetEngineInfo").size(), std::size_t(0));
    other->Shutdown();
}

void TestWbaRecorder::testHostEventsArriveInOrderOnEngineThreads()
{
    startEngine();
    const int browser = createBrowser();
    QVERIFY(browser != 0);
    // Each player call runs the host's handler and returns its answer; beforeBrowse gives
    // OnBeforeBrowse's false.
    QCOMPARE(m_player->beforeBrowse(browser, 0, L"https://local_ui/index.html"), false);
    QCOMPARE(m_player->beforeNavigation(browser, 0, L"https://local_ui/index.html"), false);
    const auto served = m_player->request(browser, L"POST", L"https://api/app/uuid", "[]");
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::Served);
    m_player->loadStart(browser, 0);
    m_player->loadEnd(browser, 0, 200);
    // The host's GetExternalJsObject answers null, so no page context object results.
    QVERIFY(!m_player->createPageContext(browser, 0));
    // NoLink does not contain the Selection bit, so the host declines.
    QCOMPARE(m_player->contextMenu(browser, 0, WBA::ContextMenuTypeFlags::NoLink), false);
    QCOMPARE(m_player->requestGeolocation(browser, L"https://local_ui/", 7), true);
    m_host->browser()->GetHost()->CloseBrowser(true);
    m_player->waitForIdle();
    // Once closed, the browser is no longer alive.
    QVERIFY(!m_player->isBrowserAlive(browser));

    // The Client getters run on main during CreateBrowser, and everything after them on the engine
    // thread that owns the event.
    const QStringList expected {
        "App::GetProxySettings@main",
        "Client::GetRequestHandler@main",
        "Client::GetLifeSpanHandler@main",
        "Client::GetLoadHandler@main",
        "Client::GetDragHandler@main",
        "Client::GetContextMenuHandler@main",
        "Client::GetGeolocationHandler@main",
        "LifeSpanHandler::OnAfterCreated@ui",
        "RequestHandler::OnBeforeBrowse@ui",
        "App::OnBeforeNavigation@renderer",
        "RequestHandler::OnBeforeResourceLoad@io",
        "RequestHandler::GetResourceHandler@io",
        "SchemeHandlerFactory::Create@io",
        "ResourceHandler::ProcessRequest@io",
        "ResourceHandler::GetResponseHeaders@io",
        "ResourceHandler::ReadResponse@io",
        "LoadHandler::OnLoadStart@ui",
        "LoadHandler::OnLoadEnd@ui",
        "App::GetExternalJsObject@renderer",
        "ContextMenuHandler::OnBeforeContextMenu@ui",
        "GeolocationHandler::OnRequestGeolocationPermission@ui",
        "LifeSpanHandler::DoClose@ui",
        "LifeSpanHandler::OnBeforeClose@ui",
    };
    QCOMPARE(m_host->eventsOnThreads(m_threads), expected);
    // The served body is the host's default replyBody, and the handler saw the "[]" the request
    // posted.
    QCOMPARE(served.body, std::string("[\"id\"]"));
    QCOMPARE(m_host->lastHandler()->requestBody(), std::string("[]"));
}

void TestWbaRecorder::testRecordsHostCalls()
{
    startEngine();
    QVERIFY(m_entry->GetRemoteDebuggingUrl() == L"http://localhost:4001");
    const int browser = createBrowser();
    // The frame navigation is recorded with browser and frame 0, and it updates the frame URL the
    // player reports.
    m_host->browser()->GetMainFrame()->LoadUrl(L"https://service.example/desktop_init/");

    QStringList names;
    for (const auto& call : m_player->calls()) {
        names << QString::fromStdString(call.name);
    }
    // CreateMainArgs appears twice because startEngine builds separate arguments for
    // ExecuteProcess and for Initialize.
    const QStringList expected {
        "Entry::CreateMainArgs",
        "Entry::ExecuteProcess",
        "Entry::AddCustomScheme",
        "Entry::CreateSettings",
        "Settings::SetCachePath",
        "Settings::SetRemoteDebuggingPort",
        "Entry::CreateMainArgs",
        "Entry::Initialize",
        "Entry::GetRemoteDebuggingUrl",
        "Entry::CreateWindowInfo",
        "Entry::CreateWindowRect",
        "WindowRect::Set",
        "Entry::CreateWindowHandle",
        "WindowInfo::SetAsChild",
        "Entry::CreateBrowserSettings",
        "Entry::CreateBrowser",
        "Browser::GetMainFrame",
        "Frame::LoadUrl",
    };
    QCOMPARE(names, expected);

    const auto scheme = m_player->callsNamed("Entry::AddCustomScheme").at(0);
    // The scheme name, an empty second field, "factory" for the non-null factory, then the flags:
    // true for isStandard as startEngine sets it, false for the others.
    QVERIFY(scheme.arguments == (std::vector<std::wstring> {L"https", L"", L"factory", L"true", L"false", L"false"}));
    QCOMPARE(m_threads.name(scheme.thread), QStringLiteral("main"));
    const auto load = m_player->callsNamed("Frame::LoadUrl").at(0);
    QCOMPARE(load.browser, browser);
    QCOMPARE(load.frame, 0);
    QVERIFY(m_player->frameUrl(browser, 0) == L"https://service.example/desktop_init/");

    // A second start is refused and changes nothing.
    QVERIFY(!m_entry->Initialize(m_entry->CreateMainArgs(nullptr), m_entry->CreateSettings(), m_host));
    QVERIFY(m_entry->GetRemoteDebuggingUrl() == L"http://localhost:4001");
}

void TestWbaRecorder::testPostTask()
{
    startEngine();
    // Thread id 1 names no runner, unlike Renderer, which is 0.
    QVERIFY(!m_entry->GetThreadTaskRunner(static_cast<WBA::ThreadId>(1)));
    WBA::ThreadTaskRunner* runner = m_entry->GetThreadTaskRunner(WBA::ThreadId::Renderer);
    QVERIFY(runner);
    // Asked from the main thread, so the renderer runner must answer false.
    QVERIFY(!runner->BelongsToThisThread());

    // An empty function would throw when run and end the process; it is refused instead.
    QVERIFY(!runner->PostTask(std::function<void()>()));

    std::atomic<bool> onRunner {false};
    std::atomic<bool> ran {false};
    // The lambda captures locals by reference; waitForIdle below runs it before they go out of
    // scope.
    QVERIFY(runner->PostTask([&] {
        onRunner = runner->BelongsToThisThread();
        ran = true;
    }));
    m_player->waitForIdle();
    QVERIFY(ran);
    QVERIFY(onRunner);
    const auto posts = m_player->callsNamed("ThreadTaskRunner::PostTask");
    // Both posts are recorded, the refused one first, with the argument "empty".
    QCOMPARE(posts.size(), std::size_t(2));
    QVERIFY(posts[0].arguments == std::vector<std::wstring> {L"empty"});
}

void TestWbaRecorder::testScriptCallAnswersOnUiThread()
{
    startEngine();
    const int browser = createBrowser();
    const auto page = std::make_shared<FakePage>(true);
    // page becomes the global object that script calls on this browser walk from.
    m_player->setPageGlobal(browser, page);
    const auto callback = std::make_shared<FakeScriptCallback>();
    // Only the token's address matters: the callback must hand back the same pointer.
    const int token = 0;

    std::vector<WBA::JsValue> arguments(1);
    arguments[0].SetString(L"{\"id\":\"notifications.onReadyToShow\"}");
    const auto script = m_host->browser()->GetMainFrame()->GetJScript();
    QVERIFY(script->ExecuteJsFunction(L"DesktopAPI", L"onMessage", &arguments, callback, &token));
    m_player->waitForIdle();

    QCOMPARE(page->desktopApi()->received(), QStringList {"{\"id\":\"notifications.onReadyToShow\"}"});
    // The page function runs on the renderer thread, while the answer below comes on the ui
    // thread.
    QCOMPARE(m_threads.name(page->desktopApi()->thread()), QStringLiteral("renderer"));
    // The page's number 42 comes back the way the engine reports numbers: as a double.
    QCOMPARE(callback->answer(), QStringLiteral("DesktopAPI.onMessage 1 2 42"));
    QCOMPARE(callback->token(), static_cast<const void*>(&token));
    QCOMPARE(m_threads.name(callback->thread()), QStringLiteral("ui"));

    const auto recorded = m_player->callsNamed("JScript::ExecuteJsFunction").at(0);
    // Each argument is recorded as its type and text, here "string:..." followed by the JSON, and
    // the callback as "callback".
    QVERIFY(recorded.arguments
        == (std::vector<std::wstring> {
            L"DesktopAPI", L"onMessage", L"string:{\"id\":\"notifications.onReadyToShow\"}", L"callback"}));
}

void TestWbaRecorder::testScriptCallToMissingObjectFails()
{
    startEngine();
    const int browser = createBrowser();
    m_player->setPageGlobal(browser, std::make_shared<FakePage>(true));
    const auto callback = std::make_shared<FakeScriptCallback>();
    const auto script = m_host->browser()->GetMainFrame()->GetJScript();
    // Null arguments and a null token are allowed. The failed lookup answers with success 0, type
    // 0 (Empty) and number 0.
    QVERIFY(script->ExecuteJsFunction(L"Missing.Object", L"onMessage", nullptr, callback, nullptr));
    m_player->waitForIdle();
    QCOMPARE(callback->answer(), QStringLiteral("Missing.Object.onMessage 0 0 0"));
}

void TestWbaRecorder::testScriptCallWithArrayArgumentIsDropped()
{
    startEngine();
    const int browser = createBrowser();
    const auto page = std::make_shared<FakePage>(true);
    m_player->setPageGlobal(browser, page);
    const auto callback = std::make_shared<FakeScriptCallback>();
    std::vector<WBA::JsValue> arguments(1);
    std::vector<WBA::JsValue> items(1);
    // An array argument makes the call drop silently: the page sees nothing and the callback never
    // runs.
    arguments[0].SetArray(items);
    const auto script = m_host->browser()->GetMainFrame()->GetJScript();
    QVERIFY(script->ExecuteJsFunction(L"DesktopAPI", L"onMessage", &arguments, callback, nullptr));
    m_player->waitForIdle();
    QCOMPARE(callback->calls(), 0);
    QVERIFY(page->desktopApi()->received().isEmpty());
}

void TestWbaRecorder::testRequestContinuedLaterFromMainThread()
{
    startEngine();
    const int browser = createBrowser();
    // Larger than one read, so the body arrives in several pieces after a read that had nothing.
    m_host->replyBody = std::string(10000, 'x') + "end";
    m_host->continueLater = true;
    const auto served = m_player->request(browser, L"POST", L"https://api/settings/value", "[\"name\"]");
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::Served);
    QCOMPARE(served.status, 200);
    QVERIFY(served.mimeType == L"text/html");
    // The length is the body size reported from GetResponseHeaders: 10000 plus the 3 bytes of
    // "end".
    QCOMPARE(served.length, std::int64_t(10003));
    QCOMPARE(served.body, m_host->replyBody);
    // One Continue from ProcessRequest and one from the read that found nothing.
    QCOMPARE(m_player->callsNamed("Callback::Continue").size(), std::size_t(2));
}

void TestWbaRecorder::testRequestOutcomes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("veto");
    QTest::addColumn<WBA::ResourceResult>("answer");
    QTest::addColumn<WbaServedRequest::Outcome>("outcome");

    QTest::addRow("served") << "https://api/app/uuid" << false << WBA::ResourceResult::Handled
                            << WbaServedRequest::Outcome::Served;
    QTest::addRow("vetoed before loading")
        << "https://api/app/uuid" << true << WBA::ResourceResult::Handled << WbaServedRequest::Outcome::Cancelled;
    QTest::addRow("refused by the handler")
        << "https://api/app/uuid" << false << WBA::ResourceResult::Refused << WbaServedRequest::Outcome::Cancelled;
    // Default ends as Cancelled because the handler neither continues nor serves the request.
    QTest::addRow("default ends as cancelled")
        << "https://api/app/uuid" << false << WBA::ResourceResult::Default << WbaServedRequest::Outcome::Cancelled;
    // The URL lacks "//api/", so Create answers null and the request goes to the network.
    QTest::addRow("no factory handler: network")
        << "https://service.example/" << false << WBA::ResourceResult::Handled << WbaServedRequest::Outcome::Network;
    // Only https was registered, so http requests bypass the factory.
    QTest::addRow("unregistered scheme: network")
        << "http://api/app/uuid" << false << WBA::ResourceResult::Handled << WbaServedRequest::Outcome::Network;
}

void TestWbaRecorder::testRequestOutcomes()
{
    QFETCH(QString, url);
    QFETCH(bool, veto);
    QFETCH(WBA::ResourceResult, answer);
    QFETCH(WbaServedRequest::Outcome, outcome);

    startEngine();
    const int browser = createBrowser();
    m_host->vetoResources = veto;
    m_host->handlerAnswer = answer;
    const auto served = m_player->request(browser, L"GET", url.toStdWString(), {});
    QCOMPARE(served.outcome, outcome);
    // The body is filled only for the Served outcome and empty for every other.
    QCOMPARE(served.body.empty(), outcome != WbaServedRequest::Outcome::Served);
}

void TestWbaRecorder::testSchemeAddedAfterInitializeIsNotServed()
{
    startEngine();
    const int browser = createBrowser();
    WBA::SchemeInfo late;
    late.scheme = L"tav";
    late.factory = m_host;
    m_entry->AddCustomScheme(late);
    QCOMPARE(m_player->request(browser, L"GET", L"tav://api/app/uuid", {}).outcome, WbaServedRequest::Outcome::Network);
}

void TestWbaRecorder::testLoadEndWithFailureStatusIsLoadError()
{
    startEngine();
    const int browser = createBrowser(L"https://service.example/desktop_init/");
    // Drops the events from startup so that only the load end's event remains.
    m_host->clearEvents();
    // A negative status ends the load with OnLoadError instead of OnLoadEnd. The error text is
    // empty, and the failed URL and the frame's URL are both the page's URL.
    m_player->loadEnd(browser, 0, -3);
    QCOMPARE(m_host->eventsOnThreads(m_threads), QStringList {"LoadHandler::OnLoadError@ui"});
    QCOMPARE(m_host->loadError(),
        QStringLiteral("-3||https://service.example/desktop_init/|https://service.example/desktop_init/"));
}

void TestWbaRecorder::testContextMenuAndGeolocationAnswers()
{
    startEngine();
    const int browser = createBrowser();
    // Selection|Link contains the Selection bit, so the host accepts the menu.
    QCOMPARE(m_player->contextMenu(browser, 0, WBA::ContextMenuTypeFlags::Selection | WBA::ContextMenuTypeFlags::Link),
        true);
    QCOMPARE(m_player->contextMenu(browser, 0, WBA::ContextMenuTypeFlags::NoLink), false);
    QCOMPARE(m_player->requestGeolocation(browser, L"https://local_ui/", 3), true);
    const auto answers = m_player->callsNamed("GeolocationCallback::Continue");
    QCOMPARE(answers.size(), std::size_t(1));
    QVERIFY(answers[0].arguments == std::vector<std::wstring> {L"true"});
    // The grant comes on the ui thread, the same thread that asked for permission.
    QCOMPARE(m_threads.name(answers[0].thread), QStringLiteral("ui"));
}

void TestWbaRecorder::testPopups()
{
    startEngine();
    const int opener = createBrowser();
    m_host->cancelPopups = true;
    // The client is set, but the cancelled popup never uses it, so the browser count stays at 1.
    m_host->popupClient = std::make_shared<FakeHost>();
    QCOMPARE(m_player->beforePopup(opener, 0, L"https://elsewhere.example/", L"_blank"), true);
    QCOMPARE(m_player->browsers().size(), std::size_t(1));

    // Not cancelled: the popup is driven by the client the host stored, not by the opener's.
    const auto popupHost = std::make_shared<FakeHost>();
    m_host->cancelPopups = false;
    m_host->popupClient = popupHost;
    QCOMPARE(m_player->beforePopup(opener, 0, L"https://elsewhere.example/", L"_blank"), false);
    m_player->waitForIdle();
    const auto browsers = m_player->browsers();
    QCOMPARE(browsers.size(), std::size_t(2));
    QVERIFY(m_player->isBrowserAlive(browsers.back()));
    const ThreadNames& names = m_threads;
    // The popup's events land on popupHost; there even GetRequestHandler comes on ui, unlike the
    // first browser's getters on main.
    QVERIFY(popupHost->eventsOnThreads(names).contains("LifeSpanHandler::OnAfterCreated@ui"));
    QVERIFY(popupHost->eventsOnThreads(names).contains("Client::GetRequestHandler@ui"));
    // A close without force also ends the popup browser.
    popupHost->browser()->GetHost()->CloseBrowser(false);
    m_player->waitForIdle();
    QVERIFY(!m_player->isBrowserAlive(browsers.back()));
}

void TestWbaRecorder::testResourceRedirect()
{
    startEngine();
    const int browser = createBrowser();
    QVERIFY(
        m_player->resourceRedirect(browser, 0, L"https://a.example/", L"https://b.example/") == L"https://elsewhere/");
    m_host->redirectTo.clear();
    // With redirectTo cleared, the redirect comes back empty.
    QVERIFY(m_player->resourceRedirect(browser, 0, L"https://a.example/", L"https://b.example/").empty());
}

// Creates a QCoreApplication without a GUI; FakeResourceHandler's QTimer::singleShot needs its
// instance and event loop.
QTEST_GUILESS_MAIN(TestWbaRecorder)
#include "TestWbaRecorder.moc"
