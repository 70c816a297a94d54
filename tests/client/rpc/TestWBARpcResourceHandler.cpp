// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <mutex>
#include <thread>

#include <QRegularExpression>
#include <QSettings>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/rpc/RPCObjectT.h"
#include "client/rpc/RPCPendingResult.h"
#include "client/rpc/WBAResourceHandler.h"
#include "client/rpc/WBAResourceHandlerMgr.h"
#include "client/rpc/WbaQcjModule.h"
#include "client/settings/AppInfo.h"
#include "client/wbahost/CcAppWbaRpcRoot.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "support/FakeCcAppJsNotifications.h"
#include "support/TestEnvironment.h"
#include "support/WbaTestHost.h"

namespace
{
// Tests WBAResourceHandler through WbaTestHost: each request to the "api" host is played as the
// engine would play it, and the test reads the served status, MIME type, length and body. A path
// picks an object and method under the root, the body is read as a JSON argument list, and a
// result comes back as an indented JSON array. CcAppWbaRpcRoot is built over a settings table in a
// per-test SQLite file. TestWireObject serves as root for the dash-to-underscore and
// deferred-answer cases. When logging is on, the handler manager's debugLog fills m_log, and its
// active handler count shows that handlers are released after each answer, including late ones.
const QString kUuid = QStringLiteral("{6f1c1c52-1d2e-4b53-9a0e-3c1f8f0d2a11}");

// Wraps one JSON value as a one-element array in indented form, so "1" becomes "[\n    1\n]\n",
// the shape of every successful reply.
QString indentedOne(const QString& json)
{
    return QStringLiteral("[\n    %1\n]\n").arg(json);
}
} // namespace

/** A root with a method whose name has "_", which pages reach with "-". */
class TestWireObject : public RPCObjectT<TestWireObject>
{
    Q_OBJECT

public:
    using RPCObjectT<TestWireObject>::RPCObjectT;

    // Echoes its arguments; it is reached as "open-link" as well as "open_link".
    Q_INVOKABLE bool open_link(Value arguments, Value& result)
    {
        result = arguments;
        return true;
    }

    /** Answers when the test finishes the pending result it keeps. */
    Q_INVOKABLE bool later(Value /*arguments*/, Value& result)
    {
        // The mutex guards m_pending, which the test reads through pending() while a call may be
        // storing a new one.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::make_shared<RPCPendingResult>();
        // Returns a wrapper around the pending result instead of a value, so the reply waits until
        // finish is called on it.
        result = RPCPendingResult::wrap(m_pending);
        return true;
    }

    // Returns null until later has been called.
    std::shared_ptr<RPCPendingResult> pending()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_pending;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<RPCPendingResult> m_pending;
};

/** The page's "api" calls as the engine plays them: status, type, length and body of each answer. */
class TestWBARpcResourceHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testAnswers_data();
    void testAnswers();
    void testOversizedBodyStoresNothing();
    void testDashReachesUnderscore();
    void testCallLog();
    void testNoLogWhenOff();
    void testHandlersReleasedAfterAnswer();
    void testPendingAnswerFromAnotherThread_data();
    void testPendingAnswerFromAnotherThread();
    void testPendingAnswerAfterTheEngineGaveUp();

private:
    void startHost(bool logEnabled);

    TestEnvironment m_environment;
    // A temporary folder per test, holding the SQLite file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<FakeCcAppJsNotifications> m_notifications;
    QSharedPointer<CcAppWbaRpcRoot> m_root;
    std::unique_ptr<WbaTestHost> m_host;
    // Texts from the manager's debugLog, gathered by the connection made in startHost.
    QStringList m_log;
};

void TestWBARpcResourceHandler::initTestCase()
{
    // The environment must be valid before it is applied; the uuid stored afterwards is what the
    // "uuid" row expects back.
    QVERIFY(m_environment.isValid());
    m_environment.applyToProcess();
    QSettings().setValue(QStringLiteral("uuid"), kUuid);
}

void TestWBARpcResourceHandler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Uses a fresh database file per test, so settings written in one test are not read in the
    // next.
    const auto database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QString());
    m_notifications = QSharedPointer<FakeCcAppJsNotifications>::create();
    m_root
        = QSharedPointer<CcAppWbaRpcRoot>::create(m_notifications, QSharedPointer<SqlSettingsTable>::create(database));
    m_log.clear();
}

void TestWBARpcResourceHandler::cleanup()
{
    // Destroys the host first, then the root, the notifications and finally the folder holding the
    // database.
    m_host.reset();
    m_root.reset();
    m_notifications.reset();
    m_dir.reset();
}

void TestWBARpcResourceHandler::startHost(bool logEnabled)
{
    m_host = std::make_unique<WbaTestHost>();
    // Logging is fixed when the host starts, so each test starts its own host with the setting it
    // needs.
    QVERIFY(m_host->start(m_root, logEnabled));
    connect(m_host->module()->resourceHandlerMgr().data(), &WBAResourceHandlerMgr::debugLog, this,
        [this](const QString& text) { m_log << text; });
}

void TestWBARpcResourceHandler::testAnswers_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reply");

    // The expected replies of the two calls, each as a one-element indented array.
    const QString uuid = indentedOne(QStringLiteral("\"%1\"").arg(kUuid));
    const QString version = indentedOne(QStringLiteral("\"%1\"").arg(appVersionString()));
    QTest::addRow("uuid") << "POST"
                          << "https://api/app/uuid" << QByteArray("[]") << 200 << uuid;
    QTest::addRow("version with an empty body") << "POST"
                                                << "https://api/app/version" << QByteArray() << 200 << version;
    // These rows still succeed: the HTTP method, a query, the host's case and percent-encoding in
    // the path do not change which call is made.
    QTest::addRow("method not checked") << "GET"
                                        << "https://api/app/version" << QByteArray() << 200 << version;
    QTest::addRow("query ignored") << "POST"
                                   << "https://api/app/version?x=1" << QByteArray("[]") << 200 << version;
    QTest::addRow("host in capitals") << "POST"
                                      << "https://API/app/version" << QByteArray("[]") << 200 << version;
    QTest::addRow("encoded path decoded") << "POST"
                                          << "https://api/app/ver%73ion" << QByteArray("[]") << 200 << version;
    // A call that gives no result still answers 200, with a list holding null.
    QTest::addRow("no result: [null]") << "POST"
                                       << "https://api/notifications/show" << QByteArray("[\"Tavora\",\"Dinner\"]")
                                       << 200 << "[null]";
    // These rows answer 400 with an empty body: an unknown object or method, a body that is not
    // JSON, or a path missing a method name.
    QTest::addRow("unknown method") << "POST"
                                    << "https://api/app/nosuch" << QByteArray("[]") << 400 << "";
    QTest::addRow("unknown object") << "POST"
                                    << "https://api/nosuch/uuid" << QByteArray("[]") << 400 << "";
    QTest::addRow("body not JSON") << "POST"
                                   << "https://api/settings/value" << QByteArray("name") << 400 << "";
    QTest::addRow("path without slash") << "POST"
                                        << "https://api/uuid" << QByteArray("[]") << 400 << "";
    QTest::addRow("trailing slash") << "POST"
                                    << "https://api/app/" << QByteArray("[]") << 400 << "";
    QTest::addRow("root path") << "POST"
                               << "https://api/" << QByteArray("[]") << 400 << "";
    // A setting never stored reads back as an empty string.
    QTest::addRow("stored text") << "POST"
                                 << "https://api/settings/value" << QByteArray("[\"never\"]") << 200
                                 << indentedOne("\"\"");
    // Blanks after the list keep the JSON valid at any length.
    const int limit = static_cast<int>(WBAResourceHandler::kMaxRequestBodyBytes);
    // kMaxRequestBodyBytes is the largest body accepted: a body exactly that long is served, and
    // one more byte gives 400.
    QTest::addRow("body as large as allowed")
        << "POST"
        << "https://api/app/version" << QByteArray("[]").leftJustified(limit, ' ') << 200 << version;
    QTest::addRow("body larger than allowed")
        << "POST"
        << "https://api/app/version" << QByteArray("[]").leftJustified(limit + 1, ' ') << 400 << "";
}

void TestWBARpcResourceHandler::testOversizedBodyStoresNothing()
{
    startHost(false);
    // The value alone is as long as the limit, so with its JSON wrapping the body is over it and
    // the store is refused.
    const QByteArray body
        = "[\"big\",\"" + QByteArray(static_cast<int>(WBAResourceHandler::kMaxRequestBodyBytes), 'x') + "\"]";
    const WbaServedRequest stored
        = m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/settings/setValue"), body.toStdString());
    QCOMPARE(stored.status, 400);
    QVERIFY(stored.body.empty());
    // Reading the key back gives an empty string, showing that the refused call stored nothing.
    const WbaServedRequest read
        = m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/settings/value"), "[\"big\"]");
    QCOMPARE(QString::fromStdString(read.body), indentedOne("\"\""));
}

void TestWBARpcResourceHandler::testAnswers()
{
    QFETCH(QString, method);
    QFETCH(QString, url);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, reply);

    startHost(false);
    const WbaServedRequest served = m_host->request(method, url, body.toStdString());
    // Every row must be served by the handler rather than timed out or sent to the network; the
    // MIME type is text/html even for errors, and the length is the reply's UTF-8 byte count, 0
    // when it is empty.
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::Served);
    QCOMPARE(served.status, status);
    QCOMPARE(QString::fromStdWString(served.mimeType), QStringLiteral("text/html"));
    QCOMPARE(QString::fromStdString(served.body), reply);
    QCOMPARE(served.length, static_cast<std::int64_t>(reply.toUtf8().size()));
}

void TestWBARpcResourceHandler::testDashReachesUnderscore()
{
    m_host = std::make_unique<WbaTestHost>();
    // With TestWireObject as root, the path has a single segment, the method.
    QVERIFY(m_host->start(QSharedPointer<TestWireObject>::create(), false));
    const WbaServedRequest served
        = m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/open-link"), "[1]");
    QCOMPARE(served.status, 200);
    QCOMPARE(QString::fromStdString(served.body), indentedOne(QStringLiteral("1")));
    // The underscore name works too, but case is kept, so "open-Link" finds nothing.
    QCOMPARE(m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/open_link"), "[1]").status, 200);
    QCOMPARE(m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/open-Link"), "[1]").status, 400);
}

void TestWBARpcResourceHandler::testCallLog()
{
    startHost(true);
    // Each call logs a request entry and a response entry, the failing GET included, which gives
    // four.
    m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/app/uuid"), "[]");
    m_host->request(QStringLiteral("GET"), QStringLiteral("https://api/app/nosuch"), "");
    QTRY_COMPARE(m_log.size(), 4);

    // The date is the local time in Qt's text form, such as "Sat Dec 12 14:11:03 2026".
    const QRegularExpression date(
        QStringLiteral("^(==> )\\[\\w{3} \\w{3} {1,2}\\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}\\]"));
    QStringList log;
    for (const QString& text : qAsConst(m_log)) {
        QString line = text;
        if (line.startsWith(QStringLiteral("==> "))) {
            QVERIFY2(date.match(line).hasMatch(), qPrintable(line));
            // The captured arrow is kept while the varying date becomes "[date]".
            line.replace(date, QStringLiteral("\\1[date]"));
        }
        log << line;
    }
    // The POST entry carries a data line and the GET entry has none; the failed call's response is
    // logged with empty text.
    const QStringList expected {
        QStringLiteral("==> [date] https://api/app/uuid\n     POST data: []\n"),
        QStringLiteral("<== [RESPONSE] [\n    \"%1\"\n]\n\n\n").arg(kUuid),
        QStringLiteral("==> [date] https://api/app/nosuch\n"),
        QStringLiteral("<== [RESPONSE] \n\n"),
    };
    QCOMPARE(log, expected);
}

void TestWBARpcResourceHandler::testNoLogWhenOff()
{
    startHost(false);
    QCOMPARE(m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/app/uuid"), "[]").status, 200);
    // Lets any queued debugLog signal arrive before checking that none was sent.
    QCoreApplication::processEvents();
    QVERIFY(m_log.isEmpty());
}

void TestWBARpcResourceHandler::testHandlersReleasedAfterAnswer()
{
    startHost(false);
    // Makes several calls in a row; each handler must be freed after its answer, so the count
    // drops back to zero.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/app/version"), "[]").status, 200);
    }
    QTRY_COMPARE(m_host->module()->resourceHandlerMgr()->activeHandlerCount(), 0);
}

void TestWBARpcResourceHandler::testPendingAnswerFromAnotherThread_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reply");

    // A failed pending result gives 400 with an empty body, like an immediate failure.
    QTest::addRow("answered") << true << 200 << indentedOne(QStringLiteral("\"done\""));
    QTest::addRow("failed") << false << 400 << QString();
}

void TestWBARpcResourceHandler::testPendingAnswerFromAnotherThread()
{
    QFETCH(bool, ok);
    QFETCH(int, status);
    QFETCH(QString, reply);

    const auto root = QSharedPointer<TestWireObject>::create();
    m_host = std::make_unique<WbaTestHost>();
    // Logging is on so the test can check that the reply is logged when it finally goes out.
    QVERIFY(m_host->start(root, true));
    connect(m_host->module()->resourceHandlerMgr().data(), &WBAResourceHandlerMgr::debugLog, this,
        [this](const QString& text) { m_log << text; });
    // The answer is given on a thread of its own once the call has come back without it.
    std::thread answering;
    // The timer checks the root every 10 ms until later has stored a pending result, then starts
    // one answering thread; the joinable check prevents a second one.
    QTimer giver;
    connect(&giver, &QTimer::timeout, this, [&]() {
        const std::shared_ptr<RPCPendingResult> pending = root->pending();
        if (!pending || answering.joinable()) {
            return;
        }
        answering = std::thread([pending, ok]() { pending->finish(ok, QVariantList {QStringLiteral("done")}); });
    });
    giver.start(10);
    // The timer must fire while request waits, so the answer is given during the wait.
    const WbaServedRequest served = m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/later"), "[]");
    giver.stop();
    // Joins before the checks so the thread does not outlive the locals it captured.
    if (answering.joinable()) {
        answering.join();
    }
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::Served);
    QCOMPARE(served.status, status);
    QCOMPARE(QString::fromStdString(served.body), reply);
    // The reply is logged when it goes out.
    QTRY_COMPARE(m_log.size(), 2);
    QCOMPARE(m_log.at(1), QStringLiteral("<== [RESPONSE] ") + reply + QStringLiteral("\n\n"));
    QTRY_COMPARE(m_host->module()->resourceHandlerMgr()->activeHandlerCount(), 0);
}

void TestWBARpcResourceHandler::testPendingAnswerAfterTheEngineGaveUp()
{
    const auto root = QSharedPointer<TestWireObject>::create();
    m_host = std::make_unique<WbaTestHost>();
    QVERIFY(m_host->start(root, false));
    // Nobody answers in time: the engine gives up the request.
    const WbaServedRequest served = m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/later"), "[]");
    // finish was never called during the request, so the host reports a timeout.
    QCOMPARE(served.outcome, WbaServedRequest::Outcome::TimedOut);
    // The handler the engine gave up is released even though its pending result is still
    // unanswered.
    QTRY_COMPARE(m_host->module()->resourceHandlerMgr()->activeHandlerCount(), 0);
    // The late answer goes nowhere.
    const std::shared_ptr<RPCPendingResult> pending = root->pending();
    QVERIFY(pending);
    // Finishing after the timeout reaches nobody, and the next call still answers normally.
    std::thread([pending]() { pending->finish(true, QVariantList {QStringLiteral("late")}); }).join();
    QCOMPARE(m_host->request(QStringLiteral("POST"), QStringLiteral("https://api/open-link"), "[1]").status, 200);
}

QTEST_GUILESS_MAIN(TestWBARpcResourceHandler)
#include "TestWBARpcResourceHandler.moc"
