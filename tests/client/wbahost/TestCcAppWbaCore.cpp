// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "client/wbahost/CcAppWbaClient.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/DesktopUrlRecorder.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "support/RecordingWbaBinding.h"
#include "support/TestClientProfile.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "wba/BrowserSettings.h"
#include "wba/Entry.h"
#include "wba/WindowInfo.h"

/** The browser core against the recording adapter: engine start, sub-process, log, links, stop. */
class TestCcAppWbaCore : public QObject
{
    Q_OBJECT

private slots:
    // The profile is made once and kept, so dataHome stays the same for every test.
    void initTestCase();
    void init();
    void testEngineStartsWithTheProgramsSettings_data();
    void testEngineStartsWithTheProgramsSettings();
    void testSubProcessStartsNoEngine();
    void testFailedEngineStartFailsInit();
    void testNoEntryFailsInit();
    void testJsCallLog_data();
    void testJsCallLog();
    void testTelNavigationGoesToDesktop_data();
    void testTelNavigationGoesToDesktop();
    void testEngineStopsOnce();
    void testRegistersBrowserMetaType();

private:
    // Passes only the adapter holder; the other three arguments are null.
    std::unique_ptr<CcAppWbaCore> makeCore();

    std::unique_ptr<TestClientProfile> m_env;
    RecordingWbaBinding m_wba;
};

void TestCcAppWbaCore::initTestCase()
{
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
    QVERIFY(m_wba.load());
}

void TestCcAppWbaCore::init()
{
    // Clears settings so testVersion and jsCallsLogFileName from an earlier row do not leak into
    // the next.
    QSettings().clear();
    // Each test plays a fresh engine.
    QVERIFY(m_wba.bind());
}

std::unique_ptr<CcAppWbaCore> TestCcAppWbaCore::makeCore()
{
    // Each test gets its own core on the freshly bound engine.
    return std::make_unique<CcAppWbaCore>(nullptr, nullptr, m_wba.holder(), nullptr);
}

void TestCcAppWbaCore::testEngineStartsWithTheProgramsSettings_data()
{
    QTest::addColumn<bool>("testMode");
    QTest::addRow("normal") << false;
    QTest::addRow("test mode") << true;
}

void TestCcAppWbaCore::testEngineStartsWithTheProgramsSettings()
{
    QFETCH(bool, testMode);
    // The testVersion key switches the core into test mode.
    QSettings().setValue(QStringLiteral("testVersion"), testMode);
    auto core = makeCore();
    // No command-line arguments: argc 0 and a null argv.
    QVERIFY(core->init(0, nullptr));
    QVERIFY(!core->isEngineSubProcess());
    QCOMPARE(core->engineShortName(), QStringLiteral("CEF"));

    const auto product = m_wba.player()->callsNamed("Settings::SetProductVersion");
    QCOMPARE(product.size(), std::size_t(1));
    // The product string is checked exactly, including build number and word size.
    QCOMPARE(QString::fromStdWString(product.front().arguments.front()), QStringLiteral("Tavora/0.1.0.29 64bit"));
    const auto cache = m_wba.player()->callsNamed("Settings::SetCachePath");
    QCOMPARE(cache.size(), std::size_t(1));
    QCOMPARE(QString::fromStdWString(cache.front().arguments.front()),
        m_env->dataHome() + QStringLiteral("/Brenmark/Tavora/wbacache"));
    const auto port = m_wba.player()->callsNamed("Settings::SetRemoteDebuggingPort");
    // The debugging port is set only in test mode, and then to 4001.
    QCOMPARE(port.size(), std::size_t(testMode ? 1 : 0));
    if (testMode) {
        QCOMPARE(QString::fromStdWString(port.front().arguments.front()), QStringLiteral("4001"));
    }
    // Nothing else is set: the engine keeps its user agent and runs its sub-processes from this program.
    QVERIFY(m_wba.player()->callsNamed("Settings::SetUserAgent").empty());
    QVERIFY(m_wba.player()->callsNamed("Settings::SetBrowserSubprocessPath").empty());
    // The engine is initialised exactly once.
    QCOMPARE(m_wba.player()->callsNamed("Entry::Initialize").size(), std::size_t(1));
    // Stops the engine so the next test starts from a stopped one.
    core->shutdownEngine();
}

void TestCcAppWbaCore::testSubProcessStartsNoEngine()
{
    // With the execute-process result at 0, init treats the run as an engine sub-process: it
    // succeeds but creates no settings and starts no engine.
    m_wba.player()->setExecuteProcessResult(0);
    auto core = makeCore();
    QVERIFY(core->init(0, nullptr));
    QVERIFY(core->isEngineSubProcess());
    QVERIFY(m_wba.player()->callsNamed("Entry::CreateSettings").empty());
    QVERIFY(m_wba.player()->callsNamed("Entry::Initialize").empty());
    core->shutdownEngine();
    // Nothing was started, so stopping calls no Entry::Shutdown.
    QVERIFY(m_wba.player()->callsNamed("Entry::Shutdown").empty());
}

void TestCcAppWbaCore::testFailedEngineStartFailsInit()
{
    // A refused Initialize makes init fail; since the engine never ran, stopping skips
    // Entry::Shutdown.
    m_wba.player()->setInitializeResult(false);
    auto core = makeCore();
    QVERIFY(!core->init(0, nullptr));
    QVERIFY(!core->isEngineSubProcess());
    core->shutdownEngine();
    QVERIFY(m_wba.player()->callsNamed("Entry::Shutdown").empty());
}

void TestCcAppWbaCore::testNoEntryFailsInit()
{
    // With the holder cleared there is no entry, so init fails and no engine name is reported.
    m_wba.holder()->clear();
    auto core = makeCore();
    QVERIFY(!core->init(0, nullptr));
    QCOMPARE(core->engineShortName(), QString());
}

void TestCcAppWbaCore::testJsCallLog_data()
{
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("logged");
    QTest::addRow("test mode") << true << true << true;
    QTest::addRow("normal mode") << false << true << false;
    // A folder that does not exist makes the file impossible to create, so logging stays off even
    // in test mode.
    QTest::addRow("test mode, file cannot be made") << true << false << false;
}

void TestCcAppWbaCore::testJsCallLog()
{
    QFETCH(bool, testMode);
    QFETCH(bool, writable);
    QFETCH(bool, logged);
    QTemporaryDir dir;
    const QString fileName
        = writable ? dir.filePath(QStringLiteral("calls.log")) : dir.filePath(QStringLiteral("missing/calls.log"));
    if (writable) {
        // An old log is replaced.
        QFile old(fileName);
        // Writes old content first, so the checks below show the log is replaced rather than
        // appended to.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old calls\n");
    }
    QSettings().setValue(QStringLiteral("testVersion"), testMode);
    QSettings().setValue(QStringLiteral("jsCallsLogFileName"), fileName);
    auto core = makeCore();
    QVERIFY(core->init(0, nullptr));
    QCOMPARE(core->isJsCallLogEnabled(), logged);
    core->onDebugLog(QStringLiteral("==> [one]\n"));
    // Includes non-ASCII letters to check the file round-trips as UTF-8.
    core->onDebugLog(QStringLiteral("<== [RESPONSE] \u00e9t\u00e9\n"));
    core->shutdownEngine();
    // The file is read only after the core is gone, so the checks see what the core leaves on
    // disk.
    core.reset();
    QFile file(fileName);
    if (!logged) {
        // When logging is off, a writable row still has its old file untouched, and an unwritable
        // row has nothing to open, which the || short-circuit allows.
        QVERIFY(!writable || file.open(QIODevice::ReadOnly));
        if (writable) {
            QCOMPARE(file.readAll(), QByteArray("old calls\n"));
        }
        return;
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Exactly the two lines in order; the old line is gone.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("==> [one]\n<== [RESPONSE] \u00e9t\u00e9\n"));
}

void TestCcAppWbaCore::testTelNavigationGoesToDesktop_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("cancelled");
    QTest::addRow("tel") << QStringLiteral("tel:+4930123456") << true;
    QTest::addRow("upper case") << QStringLiteral("TEL:0800123") << true;
    // Any letter case of the scheme counts.
    QTest::addRow("mixed case") << QStringLiteral("Tel:112") << true;
    // "tel" in a query, host or path is not a tel link; only the scheme decides.
    QTest::addRow("web page") << QStringLiteral("https://www.tavora.example/menu?tel=1") << false;
    QTest::addRow("tel in the path") << QStringLiteral("https://tel.example/tel:1") << false;
}

void TestCcAppWbaCore::testTelNavigationGoesToDesktop()
{
    QFETCH(QString, url);
    QFETCH(bool, cancelled);
    DesktopUrlRecorder desktop;
    auto core = makeCore();
    QVERIFY(core->init(0, nullptr));
    WBA::Entry* entry = core->wbaEntry();
    // A default-built client, with no offline page set.
    auto client = std::make_shared<CcAppWbaClient>();
    QVERIFY(entry->CreateBrowser(
        entry->CreateWindowInfo(), client, L"https://www.tavora.example/", entry->CreateBrowserSettings()));
    m_wba.player()->waitForIdle();
    const int browser = m_wba.player()->browsers().back();
    // The player's result must equal cancelled for each row.
    QCOMPARE(m_wba.player()->beforeNavigation(browser, 0, url.toStdWString()), cancelled);
    if (cancelled) {
        // Exactly one desktop open, with the address unchanged.
        QTRY_COMPARE(desktop.urls(), QList<QUrl>({QUrl(url)}));
        QVERIFY(desktop.allOnMainThread());
    } else {
        QTest::qWait(20);
        QVERIFY(desktop.urls().isEmpty());
    }
    // Browsers close and the engine goes idle before it is stopped.
    client->closeAllBrowsers();
    m_wba.player()->waitForIdle();
    core->shutdownEngine();
}

void TestCcAppWbaCore::testEngineStopsOnce()
{
    auto core = makeCore();
    QVERIFY(core->init(0, nullptr));
    core->shutdownEngine();
    // A second stop does nothing.
    core->shutdownEngine();
    QCOMPARE(m_wba.player()->callsNamed("Entry::Shutdown").size(), std::size_t(1));
    // The single shutdown runs on the thread that called shutdownEngine.
    QCOMPARE(m_wba.player()->callsNamed("Entry::Shutdown").front().thread, std::this_thread::get_id());
}

void TestCcAppWbaCore::testRegistersBrowserMetaType()
{
    auto core = makeCore();
    // Building a core is enough to register the type by name.
    QVERIFY(QMetaType::type("WbaBrowserWeakPtr") != QMetaType::UnknownType);
}

QTEST_MAIN(TestCcAppWbaCore)
#include "TestCcAppWbaCore.moc"
