// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>

#include <QApplication>
#include <QTest>
#include <QThread>

#include "cefview/CefviewModule.h"
#include "cefview/RecordingHostClient.h"
#include "support/TestHttpServer.h"
#include "support/wba/FakeHostApp.h"
#include "wba/App.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/BrowserSettings.h"
#include "wba/EngineInfo.h"
#include "wba/Entry.h"
#include "wba/MainArgs.h"
#include "wba/ProxySettings.h"
#include "wba/Settings.h"
#include "wba/ThreadTaskRunner.h"
#include "wba/WindowInfo.h"

namespace
{

// This class and the three below implement the WBA interfaces but are not made by the entry's
// Create methods. The tests use them to check how the entry treats objects of another
// implementation.
class ForeignMainArgs : public WBA::MainArgs
{
};

// Every setter does nothing, and SetRemoteDebuggingPort reports failure.
class ForeignSettings : public WBA::Settings
{
public:
    void SetCachePath(const std::wstring&) override
    {
    }
    void SetUserAgent(const std::wstring&) override
    {
    }
    void SetProductVersion(const std::wstring&) override
    {
    }
    bool SetRemoteDebuggingPort(std::int32_t) override
    {
        return false;
    }
    void SetBrowserSubprocessPath(const std::wstring&) override
    {
    }
};

class ForeignWindowInfo : public WBA::WindowInfo
{
public:
    void SetAsChild(std::shared_ptr<WBA::WindowHandle>, std::shared_ptr<WBA::WindowRect>) override
    {
    }
    // Reports itself valid, so in CreateBrowser only its type differs from a window info made by
    // the entry.
    bool IsValid() override
    {
        return true;
    }
};

class ForeignBrowserSettings : public WBA::BrowserSettings
{
public:
    void SetUniversalAccessFromFileUrls(bool) override
    {
    }
    void SetFileAccessFromFileUrls(bool) override
    {
    }
    void SetWebSecurityDisabled(bool) override
    {
    }
};

} // namespace

/**
 * cefview's entry bound from its module: engine information, engine start once per process with
 * the developer-tools URL, the renderer task runner, refused foreign objects, and the proxy the
 * host's application object asks for.
 */
class TestEntryImpl : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in declaration order, and later slots depend on earlier ones. The
    // URL is checked empty before the one successful Initialize, that call stores port 4001, and
    // the next slots expect that port to persist. Browsers are created only after the engine has
    // started.
    void initTestCase();
    void cleanupTestCase();
    void testEngineInfo();
    void testRemoteDebuggingUrlBeforeInitialize();
    void testInitializeRefusesForeignObjects();
    void testInitializeStoresPort();
    void testSecondInitializeKeepsSettings();
    void testPortZeroGivesNoUrl();
    void testExecuteProcess();
    void testTaskRunner();
    void testCreateBrowserRefusesForeignObjects_data();
    void testCreateBrowserRefusesForeignObjects();
    void testPageLoadsThroughHostProxy();

private:
    // Taken from CefviewModule in initTestCase; nothing here deletes it.
    WBA::Entry* m_entry = nullptr;
    // The host application given to every Initialize call. initTestCase sets its proxy fields
    // before the engine starts.
    std::shared_ptr<FakeHostApp> m_app = std::make_shared<FakeHostApp>();
    TestHttpServer m_proxy;
    // Set only by a successful Initialize; cleanupTestCase shuts the entry down only in that case.
    bool m_initialized = false;
};

void TestEntryImpl::initTestCase()
{
    m_entry = CefviewModule::entry();
    QVERIFY(m_entry);
    QVERIFY(m_proxy.start());
    m_app->proxyMode = WBA::ProxyMode::FixedServer;
    m_app->proxyServer = QStringLiteral("127.0.0.1:%1").arg(m_proxy.port()).toStdWString();
}

void TestEntryImpl::cleanupTestCase()
{
    if (m_initialized) {
        m_entry->Shutdown();
    }
}

void TestEntryImpl::testEngineInfo()
{
    WBA::EngineInfo info;
    m_entry->GetEngineInfo(info);
    QCOMPARE(QString::fromStdWString(info.name), QStringLiteral("Chromium Embedded Framework"));
    QCOMPARE(QString::fromStdWString(info.shortName), QStringLiteral("CEF"));
    QCOMPARE(QString::fromStdWString(info.version), QStringLiteral("3.2704.1434"));
}

void TestEntryImpl::testRemoteDebuggingUrlBeforeInitialize()
{
    QVERIFY(m_entry->GetRemoteDebuggingUrl().empty());
}

void TestEntryImpl::testInitializeRefusesForeignObjects()
{
    // These args are made first and reused, so in the second call only the settings are foreign.
    const auto args = m_entry->CreateMainArgs(nullptr);
    QVERIFY(!m_entry->Initialize(std::make_shared<ForeignMainArgs>(), m_entry->CreateSettings(), m_app));
    QVERIFY(!m_entry->Initialize(args, std::make_shared<ForeignSettings>(), m_app));
    // Neither refused call stored a debugging port.
    QVERIFY(m_entry->GetRemoteDebuggingUrl().empty());
}

void TestEntryImpl::testInitializeStoresPort()
{
    const auto settings = m_entry->CreateSettings();
    // The entry's own settings accept the port, unlike ForeignSettings.
    QVERIFY(settings->SetRemoteDebuggingPort(4001));
    // testPageLoadsThroughHostProxy later finds this product version in the user agent.
    settings->SetProductVersion(L"Tavora/0.1.0.29");
    m_initialized = m_entry->Initialize(m_entry->CreateMainArgs(nullptr), settings, m_app);
    QVERIFY(m_initialized);
    // The URL is formed from the stored port, here 4001.
    QCOMPARE(QString::fromStdWString(m_entry->GetRemoteDebuggingUrl()), QStringLiteral("http://127.0.0.1:4001"));
}

void TestEntryImpl::testSecondInitializeKeepsSettings()
{
    const auto settings = m_entry->CreateSettings();
    settings->SetRemoteDebuggingPort(0);
    // A second Initialize on the same entry fails and leaves the URL of the first one, with port
    // 4001, unchanged.
    QVERIFY(!m_entry->Initialize(m_entry->CreateMainArgs(nullptr), settings, m_app));
    QCOMPARE(QString::fromStdWString(m_entry->GetRemoteDebuggingUrl()), QStringLiteral("http://127.0.0.1:4001"));
}

void TestEntryImpl::testPortZeroGivesNoUrl()
{
    // A second entry keeps its own settings; the engine itself runs once per process.
    WBA::Entry* second = CefviewModule::entry();
    // Each call of CefviewModule::entry gives a distinct entry.
    QVERIFY(second && second != m_entry);
    const auto settings = second->CreateSettings();
    settings->SetRemoteDebuggingPort(0);
    QVERIFY(!second->Initialize(second->CreateMainArgs(nullptr), settings, m_app));
    // This entry's URL is empty while the first entry still reports port 4001.
    QVERIFY(second->GetRemoteDebuggingUrl().empty());
}

void TestEntryImpl::testExecuteProcess()
{
    // The same call gives different results for main args made by the entry from a null pointer
    // and for foreign main args.
    QCOMPARE(m_entry->ExecuteProcess(m_entry->CreateMainArgs(nullptr), m_app), -1);
    QCOMPARE(m_entry->ExecuteProcess(std::make_shared<ForeignMainArgs>(), m_app), 0);
}

void TestEntryImpl::testTaskRunner()
{
    // A thread id that is not Renderer gets no runner.
    QVERIFY(!m_entry->GetThreadTaskRunner(static_cast<WBA::ThreadId>(1)));
    WBA::ThreadTaskRunner* runner = m_entry->GetThreadTaskRunner(WBA::ThreadId::Renderer);
    QVERIFY(runner);
    // The test thread is the one the renderer runner counts as its own.
    QVERIFY(runner->BelongsToThisThread());
    // An empty function is refused and not posted.
    QVERIFY(!runner->PostTask(std::function<void()>()));

    // It starts as true, so the check below fails if the worker never ran.
    std::atomic<bool> fromWorkerBelongs {true};
    std::atomic<bool> ranOnRenderer {false};
    std::atomic<bool> posted {false};
    // The worker posts from a thread other than the renderer's. The task then records whether it
    // ran on the renderer thread.
    QThread* worker = QThread::create([&]() {
        fromWorkerBelongs = runner->BelongsToThisThread();
        posted = runner->PostTask([&]() { ranOnRenderer = runner->BelongsToThisThread(); });
    });
    worker->start();
    // The lambda captures these locals by reference, so the worker must have finished before the
    // locals are read or leave scope.
    QVERIFY(worker->wait(10000));
    delete worker;
    QVERIFY(posted);
    QVERIFY(!fromWorkerBelongs);
    // QTRY_VERIFY runs the event loop while it waits, which lets the posted task run on this
    // thread.
    QTRY_VERIFY(ranOnRenderer);
}

// Each row gets exactly one of the three inputs wrong.
void TestEntryImpl::testCreateBrowserRefusesForeignObjects_data()
{
    QTest::addColumn<bool>("ownWindowInfo");
    QTest::addColumn<bool>("ownSettings");
    QTest::addColumn<bool>("withClient");
    QTest::addRow("window info of another implementation") << false << true << true;
    QTest::addRow("browser settings of another implementation") << true << false << true;
    QTest::addRow("no client") << true << true << false;
}

void TestEntryImpl::testCreateBrowserRefusesForeignObjects()
{
    QFETCH(bool, ownWindowInfo);
    QFETCH(bool, ownSettings);
    QFETCH(bool, withClient);
    const std::shared_ptr<WBA::WindowInfo> info
        = ownWindowInfo ? m_entry->CreateWindowInfo() : std::make_shared<ForeignWindowInfo>();
    const std::shared_ptr<WBA::BrowserSettings> settings
        = ownSettings ? m_entry->CreateBrowserSettings() : std::make_shared<ForeignBrowserSettings>();
    const auto client = withClient ? std::make_shared<RecordingHostClient>() : nullptr;
    QVERIFY(!m_entry->CreateBrowser(info, client, L"about:blank", settings));
    // The wait gives any events delivered later time to arrive before the check that none came.
    // With no client there is nothing to check.
    QTest::qWait(100);
    QVERIFY(!client || client->events.isEmpty());
}

void TestEntryImpl::testPageLoadsThroughHostProxy()
{
    // The host named this server as its proxy: it gets the whole URL of a host that does not exist.
    m_proxy.setPage(QStringLiteral("/proxied"), "<html><body>through the proxy</body></html>");
    const auto client = std::make_shared<RecordingHostClient>();
    QVERIFY(m_entry->CreateBrowser(
        m_entry->CreateWindowInfo(), client, L"http://tavora-test.example/proxied", m_entry->CreateBrowserSettings()));
    // Blocks until the client records the event text "end 200".
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    // A request through the proxy carries the absolute URL as its target, whereas the direct
    // request below carries only the path.
    QCOMPARE(m_proxy.requests().value(0).target, QByteArray("http://tavora-test.example/proxied"));
    // The product version the host set stands in the engine's user agent.
    const QByteArray agent = m_proxy.requests().value(0).headers.value("user-agent");
    QVERIFY2(agent.startsWith("Mozilla/5.0 ") && agent.contains(" Tavora/0.1.0.29 "), agent.constData());

    // Loopback servers are reached directly, as a browser does.
    TestHttpServer local;
    QVERIFY(local.start());
    local.setPage(QStringLiteral("/local"), "<html><body>direct</body></html>");
    const auto localClient = std::make_shared<RecordingHostClient>();
    QVERIFY(m_entry->CreateBrowser(m_entry->CreateWindowInfo(), localClient,
        local.url(QStringLiteral("/local")).toString().toStdWString(), m_entry->CreateBrowserSettings()));
    QVERIFY(localClient->waitFor(QStringLiteral("end 200")));
    QCOMPARE(local.requests().value(0).target, QByteArray("/local"));
    // The proxy still holds only the first request, so the loopback load did not go through it.
    QCOMPARE(m_proxy.requests().size(), 1);
    // Both browsers are closed by force, but only the first client's close is awaited.
    localClient->browsers[0]->GetHost()->CloseBrowser(true);
    client->browsers[0]->GetHost()->CloseBrowser(true);
    QVERIFY(client->waitFor(QStringLiteral("closed")));
    // RecordingHostClient counts callbacks that arrive on the wrong thread; none may arrive.
    QCOMPARE(client->wrongThreadCalls, 0);
}

QTEST_MAIN(TestEntryImpl)
#include "TestEntryImpl.moc"
