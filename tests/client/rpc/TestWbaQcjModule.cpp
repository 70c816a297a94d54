// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSharedPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "client/rpc/RPCObject.h"
#include "client/settings/CcAppFolders.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/CcAppWbaWebView.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "support/RecordingWbaBinding.h"
#include "support/TestClientProfile.h"
#include "support/TestWait.h"
#include "support/WbaTestHost.h"
#include "support/wba/AbstractWbaPlayer.h"

/**
 * The web UI's scheme as the running program sets it up: the browser core registers the scheme
 * module and the "local_ui" file server before the engine starts, the web view gives the page's
 * message sender to the API root, and calls, files, pushes and the call log all work together.
 */
class TestWbaQcjModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testSchemeRegisteredBeforeEngineStart();
    void testPageTalksToTheProgram();
    void testOnlyTheWebUiOriginReachesTheProgram_data();
    void testOnlyTheWebUiOriginReachesTheProgram();

private:
    void startCore();
    int createPageBrowser();
    /** An index.html in the user's copy of the web UI. */
    bool writeUserUi();

    std::unique_ptr<TestClientProfile> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingWbaBinding m_wba;
    QSharedPointer<CcAppWbaCore> m_core;
    std::unique_ptr<CcAppWbaWebView> m_view;
};

void TestWbaQcjModule::initTestCase()
{
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
    QVERIFY(m_wba.load());
}

void TestWbaQcjModule::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QSettings settings;
    settings.clear();
    settings.setValue(QStringLiteral("testVersion"), true);
    settings.setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    settings.setValue(QStringLiteral("jsCallsLogFileName"), m_dir->filePath(QStringLiteral("js.log")));
    settings.setValue(QStringLiteral("uuid"), QStringLiteral("{00000000-0000-4000-8000-000000000012}"));
    QVERIFY(m_wba.bind());
}

void TestWbaQcjModule::cleanup()
{
    if (m_view) {
        m_view->prepareToClose();
        m_wba.player()->waitForIdle();
        QCoreApplication::processEvents();
    }
    m_view.reset();
    if (m_core) {
        m_core->shutdownEngine();
    }
    m_core.reset();
    m_wba.release();
    m_dir.reset();
}

void TestWbaQcjModule::startCore()
{
    m_core = QSharedPointer<CcAppWbaCore>::create(nullptr, nullptr, m_wba.holder(), nullptr);
    const auto database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QString());
    m_core->setWebUiSettingsTable(QSharedPointer<SqlSettingsTable>::create(database));
    QVERIFY(m_core->init(0, nullptr));
}

int TestWbaQcjModule::createPageBrowser()
{
    m_view = std::make_unique<CcAppWbaWebView>(m_core);
    if (!m_view->createBrowser(QUrl(QStringLiteral("https://local_ui/index.html")))) {
        return 0;
    }
    m_wba.player()->waitForIdle();
    // The web view hears of the browser on the main thread.
    QCoreApplication::processEvents();
    const auto browsers = m_wba.player()->browsers();
    return browsers.empty() ? 0 : browsers.back();
}

void TestWbaQcjModule::testSchemeRegisteredBeforeEngineStart()
{
    startCore();
    const auto calls = m_wba.player()->calls();
    const auto scheme = std::find_if(
        calls.begin(), calls.end(), [](const WbaRecordedCall& call) { return call.name == "Entry::AddCustomScheme"; });
    const auto start = std::find_if(
        calls.begin(), calls.end(), [](const WbaRecordedCall& call) { return call.name == "Entry::Initialize"; });
    QVERIFY(scheme != calls.end());
    QVERIFY(start != calls.end());
    QVERIFY(scheme < start);
    QVERIFY(scheme->arguments == (std::vector<std::wstring> {L"https", L"", L"factory", L"true", L"false", L"false"}));
    QCOMPARE(m_wba.player()->callsNamed("Entry::AddCustomScheme").size(), std::size_t(1));
}

bool TestWbaQcjModule::writeUserUi()
{
    // The per-user copy of the web UI, as a download would have left it.
    const QString userUi = CcAppFolders().onlineUiDir();
    QFile index(QDir(userUi).filePath(QStringLiteral("index.html")));
    return QDir().mkpath(userUi) && index.open(QIODevice::WriteOnly) && index.write("<html>the page</html>") > 0;
}

void TestWbaQcjModule::testPageTalksToTheProgram()
{
    QVERIFY(writeUserUi());
    startCore();
    const int browser = createPageBrowser();
    QVERIFY(browser != 0);
    const auto page = std::make_shared<WbaTestPage>();
    m_wba.player()->setPageGlobal(browser, page);
    // The page's calls cross from "local_ui" to "api": the engine names the page's origin.
    m_wba.player()->setRequestHeader(browser, L"Origin", L"https://local_ui");

    const WbaServedRequest file = m_wba.player()->request(browser, L"GET", L"https://local_ui/index.html", {});
    QCOMPARE(file.status, 200);
    QCOMPARE(file.body, std::string("<html>the page</html>"));

    const WbaServedRequest stored
        = m_wba.player()->request(browser, L"POST", L"https://api/settings/setValue", "[\"theme\",\"dark\"]");
    QCOMPARE(stored.status, 200);
    QCOMPARE(stored.body, std::string("[\n    true\n]\n"));

    // The page's settings are plain rows of "db.sqlite", as the sqlite3 command line shows them.
    if (!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
            {m_dir->filePath(QStringLiteral("db.sqlite")), QStringLiteral("SELECT Name, Value FROM Settings;")});
        QVERIFY(sqlite.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), QStringLiteral("js_theme|dark\n"));
    }

    // A readiness push from the program reaches the page through the sender the web view installed.
    QObject* notifications = qvariant_cast<QObject*>(m_core->rpcRoot()->property("notifications"));
    QVERIFY(notifications);
    QVERIFY(QMetaObject::invokeMethod(notifications, "onReadyToShowNotification", Q_ARG(bool, true)));
    const QString push = QStringLiteral("{\n    \"id\": \"notifications.onReadyToShow\",\n    \"ready\": true\n}\n");
    QTRY_COMPARE(page->messages(), QStringList {push});

    // The call log holds the calls with their replies and the push. A reply's entry comes through
    // the main thread's queue, so it may be written after the push.
    // The reply's entry is written on the engine's IO thread and may land after the push's.
    const auto logged = TestWait::forSnapshot(
        [this]() {
            QFile log(m_dir->filePath(QStringLiteral("js.log")));
            return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        },
        [&push](const QString& text) {
            return text.contains(QStringLiteral("JSON message from the program to the page:\n") + push)
                && text.contains(QStringLiteral("<== [RESPONSE] [\n    true\n]\n\n\n"));
        },
        5000);
    QVERIFY2(logged.satisfied, qPrintable(logged.value));
    const QString& text = logged.value;
    QVERIFY(text.contains(QStringLiteral("] https://api/settings/setValue\n     POST data: [\"theme\",\"dark\"]\n")));
    QVERIFY(!text.contains(QStringLiteral("local_ui")));
}

void TestWbaQcjModule::testOnlyTheWebUiOriginReachesTheProgram_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<int>("callStatus");
    QTest::addColumn<int>("readStatus");
    QTest::addRow("the web UI") << QStringLiteral("https://local_ui") << 200 << 200;
    QTest::addRow("a document load, naming no origin") << QString() << 200 << 200;
    QTest::addRow("another site") << QStringLiteral("https://ads.example") << 400 << 404;
    QTest::addRow("sandboxed or data frame") << QStringLiteral("null") << 400 << 404;
    QTest::addRow("same host, plain http") << QStringLiteral("http://local_ui") << 400 << 404;
    QTest::addRow("same host, other port") << QStringLiteral("https://local_ui:8443") << 400 << 404;
    QTest::addRow("a longer host") << QStringLiteral("https://local_ui.ads.example") << 400 << 404;
}

void TestWbaQcjModule::testOnlyTheWebUiOriginReachesTheProgram()
{
    QFETCH(QString, origin);
    QFETCH(int, callStatus);
    QFETCH(int, readStatus);
    QVERIFY(writeUserUi());
    startCore();
    const int browser = createPageBrowser();
    QVERIFY(browser != 0);
    if (!origin.isEmpty()) {
        m_wba.player()->setRequestHeader(browser, L"Origin", origin.toStdWString());
    }

    const WbaServedRequest uuid = m_wba.player()->request(browser, L"POST", L"https://api/app/uuid", "[]");
    QCOMPARE(uuid.status, callStatus);
    QCOMPARE(QString::fromStdString(uuid.body).contains(QLatin1String("00000000-0000-4000-8000-000000000012")),
        callStatus == 200);
    const WbaServedRequest stored
        = m_wba.player()->request(browser, L"POST", L"https://api/settings/setValue", "[\"theme\",\"dark\"]");
    QCOMPARE(stored.status, callStatus);
    const WbaServedRequest file = m_wba.player()->request(browser, L"GET", L"https://local_ui/index.html", {});
    QCOMPARE(file.status, readStatus);
    QCOMPARE(file.body.empty(), readStatus != 200);

    // A refused call stored nothing.
    m_wba.player()->setRequestHeader(browser, L"Origin", L"https://local_ui");
    const WbaServedRequest read
        = m_wba.player()->request(browser, L"POST", L"https://api/settings/value", "[\"theme\"]");
    QCOMPARE(read.status, 200);
    QCOMPARE(read.body, callStatus == 200 ? std::string("[\n    \"dark\"\n]\n") : std::string("[\n    \"\"\n]\n"));
}

QTEST_MAIN(TestWbaQcjModule)
#include "TestWbaQcjModule.moc"
