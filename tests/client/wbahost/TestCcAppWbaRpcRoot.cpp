// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "client/rpc/RPCMessageSender.h"
#include "client/rpc/RPCPendingResult.h"
#include "client/settings/AppInfo.h"
#include "client/wbahost/CcAppWbaRpcRoot.h"
#include "client/wbahost/CcAppWbaRpcSettings.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "support/FakeCcAppJsNotifications.h"
#include "support/FakeDesktopLauncher.h"
#include "support/TestEnvironment.h"
#include "support/TestWait.h"
#include "wba/JsValue.h"

namespace
{
/** Keeps the texts pushed to the page. */
class RecordingSender : public RPCMessageSender
{
public:
    // Reports every push as sent and keeps each argument's text, so a test can read back exactly
    // what would have reached the page.
    bool send(const std::vector<WBA::JsValue>& arguments) override
    {
        // Each argument adds its own entry, so the count of three in testPushes matches three
        // pushes only while each push carries a single argument.
        for (const auto& argument : arguments) {
            texts << QString::fromStdWString(argument.stringValue);
        }
        return true;
    }

    // Texts in the order they were pushed; testPushes reads them right after its emits, on the
    // same thread.
    QStringList texts;
};

/**
 * The answer of a call whose method gives it later, once it is there; invalid when it never came.
 * The main thread runs no events meanwhile: the answer comes on the launcher's thread, so a page
 * gets it even while a box holds the main thread.
 */
QVariant awaitAnswer(const QVariant& result, bool* ok = nullptr)
{
    // A null pending result means the call already holds its final answer: it is handed back
    // unchanged, with ok set to true.
    const std::shared_ptr<RPCPendingResult> pending = RPCPendingResult::of(result);
    if (!pending) {
        if (ok) {
            *ok = true;
        }
        return result;
    }
    // Shared through a shared_ptr the callback captures by value, so a callback that fires after a
    // 20-second timeout still writes into a live object rather than into this function's vanished
    // stack.
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable given;
        bool there = false;
        bool ok = false;
        QVariant value;
    };
    const auto answer = std::make_shared<Answer>();
    // The callback may run on the launcher's thread; it records the answer under the mutex before
    // it notifies, so the waiter never sees there set without the value.
    pending->whenFinished([answer](bool answerOk, const Value& value) {
        const std::lock_guard<std::mutex> lock(answer->mutex);
        answer->there = true;
        answer->ok = answerOk;
        answer->value = value;
        answer->given.notify_all();
    });
    std::unique_lock<std::mutex> lock(answer->mutex);
    // The predicate is checked before the first sleep, so an answer that came before the wait
    // began is still seen, and spurious wakeups are absorbed; after 20 seconds without an answer
    // this returns false.
    const bool there = answer->given.wait_for(lock, std::chrono::seconds(20), [&answer]() { return answer->there; });
    // ok is true only when the answer came and was itself good; a timeout gives ok false and an
    // invalid QVariant.
    if (ok) {
        *ok = there && answer->ok;
    }
    return there ? answer->value : QVariant();
}

/**
 * Plays the user who closes each message box as it shows. Made before the call that may show
 * one: the box is posted to the main thread ahead of the call's answer and runs its own loop, so
 * any wait that runs the main thread's events from then on may be the one that shows it.
 */
class BoxCloser
{
public:
    // One closed box as it looked when closed; onMainThread compares the box's thread with the
    // thread running the timer, which is the thread that made the closer.
    struct Box
    {
        QString title;
        QString text;
        bool onMainThread = false;
    };

    BoxCloser()
    {
        // Every 20 ms the active modal widget is checked; only a QMessageBox is recorded and
        // accepted. The timer fires only while this thread runs events, such as inside the box's
        // own loop or a QTRY wait.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_boxes << Box {box->windowTitle(), box->text(), box->thread() == QThread::currentThread()};
                box->accept();
            }
        });
        // With 20 ms between checks, a box stays open for at most about one interval plus the time
        // its loop needs to run the timer.
        m_timer.start(20);
    }

    /** The boxes closed so far, in order. */
    const QList<Box>& boxes() const
    {
        return m_boxes;
    }

    // Texts in closing order; comparing them with a one-element list also shows that no second box
    // appeared.
    QStringList texts() const
    {
        QStringList texts;
        for (const Box& box : m_boxes) {
            texts << box.text;
        }
        return texts;
    }

private:
    // Destroying the closer destroys this timer and stops it, so a box shown after a test has
    // ended is no longer closed.
    QTimer m_timer;
    QList<Box> m_boxes;
};

} // namespace

/** The objects and methods the web UI calls, each reached by its path from the root. */
class TestCcAppWbaRpcRoot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Each _data function supplies the rows of the test with the same name; QtTest runs init and
    // cleanup around every row.
    void testAppAnswersFreshValues_data();
    void testAppAnswersFreshValues();
    void testOpenUrl_data();
    void testOpenUrl();
    void testMailtoWithoutMailClientShowsBox();
    void testAnswerFollowsTheDesktop_data();
    void testAnswerFollowsTheDesktop();
    void testShowNotification_data();
    void testShowNotification();
    void testSettingsRoundTrip_data();
    void testSettingsRoundTrip();
    void testSettingsNamesKeepTheirCase();
    void testSettingsRefuse_data();
    void testSettingsRefuse();
    void testSettingsTakeTheLongestValue();
    void testPushes();

private:
    // Calls the root synchronously on the calling thread. ok receives whether the root accepted
    // the path and arguments, and the returned value may be a pending answer that awaitAnswer
    // resolves.
    QVariant call(const QString& path, const QVariant& arguments, bool* ok = nullptr);

    TestEnvironment m_environment;
    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<SqlSettingsTable> m_table;
    QSharedPointer<FakeCcAppJsNotifications> m_notifications;
    // Rebuilt for every test row with fresh notifications and a fresh table, so settings and shown
    // notifications never carry over between rows.
    std::unique_ptr<CcAppWbaRpcRoot> m_root;
    // Installed once for the whole test case; each init sets its behaviour back to Opens.
    FakeDesktopLauncher m_launcher;
};

void TestCcAppWbaRpcRoot::initTestCase()
{
    QVERIFY(m_environment.isValid());
    m_environment.applyToProcess();
    // Without the launcher in place, every test that opens a URL would have nothing to record, so
    // the whole test case stops here.
    QVERIFY(m_launcher.install());
}

void TestCcAppWbaRpcRoot::init()
{
    // A new folder for every row gives each database a clean start; testSettingsRoundTrip relies
    // on this when its first read of "note" expects the empty text.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_table = QSharedPointer<SqlSettingsTable>::create(QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QString()));
    m_notifications = QSharedPointer<FakeCcAppJsNotifications>::create();
    // The root shares the very notifications and table that the tests inspect afterwards.
    m_root = std::make_unique<CcAppWbaRpcRoot>(m_notifications, m_table);
    QVERIFY(m_launcher.setBehaviour(FakeDesktopLauncher::Opens));
}

void TestCcAppWbaRpcRoot::cleanup()
{
    // The root goes first because it holds shares of the notifications and the table; the folder
    // goes last, after the table that uses the database file inside it.
    m_root.reset();
    m_notifications.reset();
    m_table.reset();
    m_dir.reset();
}

QVariant TestCcAppWbaRpcRoot::call(const QString& path, const QVariant& arguments, bool* ok)
{
    // Starts as an empty Value, so a refused call hands back whatever the root left in it.
    Value result;
    const bool called = m_root->call(path, arguments, result);
    if (ok) {
        *ok = called;
    }
    return result;
}

void TestCcAppWbaRpcRoot::testAppAnswersFreshValues_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");

    // In each row the key written through QSettings is the part of the path after "app/".
    QTest::addRow("uuid") << "app/uuid"
                          << "uuid";
    QTest::addRow("bundle name") << "app/bundleName"
                                 << "bundleName";
    QTest::addRow("bundle uuid") << "app/bundleUuid"
                                 << "bundleUuid";
}

void TestCcAppWbaRpcRoot::testAppAnswersFreshValues()
{
    QFETCH(QString, path);
    QFETCH(QString, key);

    // Written through a default QSettings object, outside the root, so the root has to read the
    // value again on each call.
    QSettings().setValue(key, QStringLiteral("first"));
    bool ok = false;
    QCOMPARE(call(path, QVariantList(), &ok), QVariant(QVariantList {"first"}));
    QVERIFY(ok);
    // Written by someone else meanwhile: the next call sees it, whatever its arguments.
    QSettings().setValue(key, QStringLiteral("second"));
    // Here the arguments are an invalid QVariant, and below a map: the app paths ignore them and
    // still succeed.
    QCOMPARE(call(path, QVariant(), &ok), QVariant(QVariantList {"second"}));
    QVERIFY(ok);
    QCOMPARE(call(QStringLiteral("app/version"), QVariantMap(), &ok), QVariant(QVariantList {appVersionString()}));
    QVERIFY(ok);
}

void TestCcAppWbaRpcRoot::testOpenUrl_data()
{
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("opened");

    // Only one http or https string inside a list is accepted; any other scheme, a missing or
    // unparsable URL, or a wrong argument count is refused.
    QTest::addRow("http") << QVariant(QVariantList {"http://www.tavora.example/menu"}) << true
                          << "http://www.tavora.example/menu";
    QTest::addRow("https in capitals") << QVariant(QVariantList {"HTTPS://www.tavora.example/"}) << true
                                       << "https://www.tavora.example/";
    QTest::addRow("file transfer") << QVariant(QVariantList {"ftp://files.tavora.example/"}) << false << "";
    QTest::addRow("local file") << QVariant(QVariantList {"file:///etc/passwd"}) << false << "";
    QTest::addRow("no scheme") << QVariant(QVariantList {"www.tavora.example"}) << false << "";
    QTest::addRow("not a URL") << QVariant(QVariantList {"http://[::1"}) << false << "";
    QTest::addRow("no argument") << QVariant(QVariantList()) << false << "";
    QTest::addRow("two arguments") << QVariant(QVariantList {"http://a.example/", "http://b.example/"}) << false << "";
    QTest::addRow("not a list") << QVariant(QStringLiteral("http://a.example/")) << false << "";
}

void TestCcAppWbaRpcRoot::testOpenUrl()
{
    QFETCH(QVariant, arguments);
    QFETCH(bool, ok);
    QFETCH(QString, opened);

    // Lines written before the call; the opened URL must be the line at that index. value()
    // returns an empty string when no line came, so the comparison fails instead of reading past
    // the end.
    const int before = m_launcher.lines().size();
    bool called = false;
    const QVariant result = call(QStringLiteral("utils/openUrlInBrowser"), arguments, &called);
    QCOMPARE(called, ok);
    if (ok) {
        QCOMPARE(awaitAnswer(result), QVariant(QVariantList {true}));
        // Both sides go through QUrl, which lowercases the scheme, so the row with the scheme in
        // capitals passes however its case was written out.
        QCOMPARE(QUrl(m_launcher.lines().value(before)), QUrl(opened));
    } else {
        QCOMPARE(m_launcher.lines().size(), before);
    }
}

void TestCcAppWbaRpcRoot::testMailtoWithoutMailClientShowsBox()
{
    QVERIFY(m_launcher.setBehaviour(FakeDesktopLauncher::NoHandler));
    // Made before the call, because the box may show during any later wait that runs the main
    // thread's events.
    const BoxCloser closer;
    // The call comes on an engine thread.
    QVariant result;
    bool called = false;
    // The call runs on its own thread and is joined at once; until the QTRY wait below, the main
    // thread runs no events, so the box can only show inside that wait.
    std::thread engine([&] {
        Value answer;
        called = m_root->call(QStringLiteral("utils/openUrlInBrowser"),
            QVariantList {QStringLiteral("mailto:support@tavora.example")}, answer);
        result = answer;
    });
    engine.join();
    QVERIFY(called);
    // Nobody could open the address: the page is told so, and the user too.
    bool ok = false;
    // The call itself succeeded and its answer arrived, but the answer is false because no client
    // could open the address.
    QCOMPARE(awaitAnswer(result, &ok), QVariant(QVariantList {false}));
    QVERIFY(ok);

    QTRY_COMPARE(
        closer.texts(), QStringList {QStringLiteral("There were no associated email clients found on your PC.")});
    QCOMPARE(closer.boxes().at(0).title, QStringLiteral("Tavora"));
    // Although the call came from another thread, the box ran on the main thread.
    QVERIFY(closer.boxes().at(0).onMainThread);
}

void TestCcAppWbaRpcRoot::testAnswerFollowsTheDesktop_data()
{
    QTest::addColumn<int>("launcher");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("box");

    // A box appears only for a mail address whose handler is missing, fails or is killed; a web
    // page that fails to open never shows a box.
    const QString page = QStringLiteral("https://www.tavora.example/menu");
    const QString mail = QStringLiteral("mailto:support@tavora.example");
    QTest::addRow("web page opened") << int(FakeDesktopLauncher::Opens) << page << true << false;
    QTest::addRow("mail address opened") << int(FakeDesktopLauncher::Opens) << mail << true << false;
    QTest::addRow("no mail client") << int(FakeDesktopLauncher::NoHandler) << mail << false << true;
    QTest::addRow("no browser") << int(FakeDesktopLauncher::NoHandler) << page << false << false;
    QTest::addRow("mail client fails") << int(FakeDesktopLauncher::HandlerFails) << mail << false << true;
    QTest::addRow("browser fails") << int(FakeDesktopLauncher::HandlerFails) << page << false << false;
    QTest::addRow("launcher killed") << int(FakeDesktopLauncher::Killed) << mail << false << true;
    QTest::addRow("browser stays open") << int(FakeDesktopLauncher::OpensAndStays) << page << true << false;
    QTest::addRow("mail client stays open") << int(FakeDesktopLauncher::OpensAndStays) << mail << true << false;
}

void TestCcAppWbaRpcRoot::testAnswerFollowsTheDesktop()
{
    QFETCH(int, launcher);
    QFETCH(QString, url);
    QFETCH(bool, opened);
    QFETCH(bool, box);

    QVERIFY(m_launcher.setBehaviour(FakeDesktopLauncher::Behaviour(launcher)));
    const BoxCloser closer;
    // Launcher processes started so far; each call must add exactly one, which is checked after
    // the answer.
    const int before = m_launcher.pids().size();
    QVariant result;
    bool called = false;
    std::thread engine([&] {
        Value answer;
        called = m_root->call(QStringLiteral("utils/openUrlInBrowser"), QVariantList {url}, answer);
        result = answer;
    });
    engine.join();
    QVERIFY(called);
    const bool stays = launcher == FakeDesktopLauncher::OpensAndStays;
    if (stays) {
        // The call came back while the desktop's launcher still runs: no thread waits for it.
        const auto launched = TestWait::forSnapshot([this]() { return m_launcher.lines(); },
            [&url](const QStringList& lines) { return !lines.isEmpty() && lines.last() == url; }, 5000);
        QVERIFY2(launched.satisfied, qPrintable(launched.value.join(u' ')));
    }
    bool ok = false;
    QCOMPARE(awaitAnswer(result, &ok), QVariant(QVariantList {opened}));
    QVERIFY(ok);
    QCOMPARE(m_launcher.pids().size(), before + 1);
    if (stays) {
        // The answer came while the launcher ran the handler; it is let go only now.
        QCOMPARE(m_launcher.lines().last(), url);
        // Only after the answer is checked is the launcher released; its last line then turns to
        // "ended".
        m_launcher.letGo();
        QTRY_COMPARE(m_launcher.lines().last(), QStringLiteral("ended"));
    }

    if (box) {
        QTRY_COMPARE(
            closer.texts(), QStringList {QStringLiteral("There were no associated email clients found on your PC.")});
    } else {
        // A box would have been posted before the answer: what was posted has run by now.
        QCoreApplication::processEvents();
        QCOMPARE(closer.texts(), QStringList());
    }
}

void TestCcAppWbaRpcRoot::testShowNotification_data()
{
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<bool>("ok");

    QTest::addRow("title and text") << QVariant(QVariantList {"Tavora", "Dinner at eight"}) << true;
    QTest::addRow("empty title") << QVariant(QVariantList {"", "Dinner at eight"}) << false;
    QTest::addRow("empty text") << QVariant(QVariantList {"Tavora", ""}) << false;
    QTest::addRow("one argument") << QVariant(QVariantList {"Tavora"}) << false;
    QTest::addRow("three arguments") << QVariant(QVariantList {"Tavora", "Dinner", "extra"}) << false;
    // An invalid QVariant, not an empty list, checks the case where no arguments are given at all.
    QTest::addRow("no arguments") << QVariant() << false;
}

void TestCcAppWbaRpcRoot::testShowNotification()
{
    QFETCH(QVariant, arguments);
    QFETCH(bool, ok);

    bool called = false;
    const QVariant result = call(QStringLiteral("notifications/show"), arguments, &called);
    QCOMPARE(called, ok);
    // Accepted or refused, notifications/show never carries an answer.
    QVERIFY(!result.isValid());
    QCOMPARE(m_notifications->shown().size(), ok ? 1 : 0);
    if (ok) {
        QCOMPARE(
            m_notifications->shown().at(0), qMakePair(QStringLiteral("Tavora"), QStringLiteral("Dinner at eight")));
    }
}

void TestCcAppWbaRpcRoot::testSettingsRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");

    QTest::addRow("text") << QVariant(QStringLiteral("Läckerbissen")) << "Läckerbissen";
    QTest::addRow("whole number") << QVariant(qlonglong(42)) << "42";
    QTest::addRow("fraction") << QVariant(1.5) << "1.5";
    QTest::addRow("true") << QVariant(true) << "true";
    QTest::addRow("false") << QVariant(false) << "false";
    // Null is kept as the empty text, so it cannot be told apart from a name that was never set.
    QTest::addRow("null") << QVariant::fromValue(nullptr) << "";
    // Lists and maps have no text form; they are kept as the empty text, and the call still succeeds.
    QTest::addRow("array") << QVariant(QVariantList {1, 2}) << "";
    QTest::addRow("object") << QVariant(QVariantMap {{QStringLiteral("a"), 1}}) << "";
}

void TestCcAppWbaRpcRoot::testSettingsRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(QString, stored);

    bool ok = false;
    // A name that was never set reads as the empty text, and the call still succeeds.
    QCOMPARE(call(QStringLiteral("settings/value"), QVariantList {"note"}, &ok), QVariant(QVariantList {QString()}));
    QVERIFY(ok);
    QCOMPARE(
        call(QStringLiteral("settings/setValue"), QVariantList {"note", value}, &ok), QVariant(QVariantList {true}));
    QVERIFY(ok);
    QCOMPARE(call(QStringLiteral("settings/value"), QVariantList {"note"}, &ok), QVariant(QVariantList {stored}));
    QVERIFY(ok);
    // The value is stored under "js_" followed by the name, the same key that jsSettingsKey
    // builds.
    QCOMPARE(m_table->value(QStringLiteral("js_note")), stored);
    QCOMPARE(CcAppWbaRpcSettings::jsSettingsKey(QStringLiteral("note")), QStringLiteral("js_note"));
}

void TestCcAppWbaRpcRoot::testSettingsNamesKeepTheirCase()
{
    // Names differ only in case and keep separate values: "Theme" reads "dark" and "theme" reads
    // "light".
    call(QStringLiteral("settings/setValue"), QVariantList {"Theme", "dark"});
    call(QStringLiteral("settings/setValue"), QVariantList {"theme", "light"});
    QCOMPARE(call(QStringLiteral("settings/value"), QVariantList {"Theme"}), QVariant(QVariantList {"dark"}));
    QCOMPARE(call(QStringLiteral("settings/value"), QVariantList {"theme"}), QVariant(QVariantList {"light"}));
}

void TestCcAppWbaRpcRoot::testSettingsRefuse_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("arguments");

    QTest::addRow("value without a name") << "settings/value" << QVariant(QVariantList());
    QTest::addRow("value with an empty name") << "settings/value" << QVariant(QVariantList {""});
    QTest::addRow("value with two arguments") << "settings/value" << QVariant(QVariantList {"a", "b"});
    QTest::addRow("value of no list") << "settings/value" << QVariant();
    QTest::addRow("setValue with one argument") << "settings/setValue" << QVariant(QVariantList {"a"});
    QTest::addRow("setValue with an empty name") << "settings/setValue" << QVariant(QVariantList {"", "b"});
    QTest::addRow("setValue with three arguments") << "settings/setValue" << QVariant(QVariantList {"a", "b", "c"});
    const QString tooLong(CcAppWbaRpcSettings::kMaxValueLength + 1, QLatin1Char('v'));
    QTest::addRow("setValue of a value too long") << "settings/setValue" << QVariant(QVariantList {"", tooLong});
    QTest::addRow("setValue with a name too long")
        << "settings/setValue"
        << QVariant(QVariantList {QString(CcAppWbaRpcSettings::kMaxNameLength + 1, QLatin1Char('n')), "b"});
}

void TestCcAppWbaRpcRoot::testSettingsRefuse()
{
    QFETCH(QString, path);
    QFETCH(QVariant, arguments);

    bool ok = true;
    call(path, arguments, &ok);
    QVERIFY(!ok);
    // The bare "js_" key covers the rows with an empty name; the next line covers the named key.
    // For an argument that is no list, toList is empty and value(0) gives the empty string, so the
    // same "js_" key is checked again.
    QVERIFY(m_table->value(QStringLiteral("js_")).isEmpty());
    QVERIFY(m_table->value(QStringLiteral("js_") + arguments.toList().value(0).toString()).isEmpty());
}

void TestCcAppWbaRpcRoot::testSettingsTakeTheLongestValue()
{
    // Exactly kMaxValueLength characters are accepted; one more is refused in testSettingsRefuse.
    const QString longest(CcAppWbaRpcSettings::kMaxValueLength, QLatin1Char('v'));
    bool ok = false;
    call(QStringLiteral("settings/setValue"), QVariantList {"long", longest}, &ok);
    QVERIFY(ok);
    QCOMPARE(m_table->value(QStringLiteral("js_long")), longest);
}

void TestCcAppWbaRpcRoot::testPushes()
{
    // The sender has to be set before the signals, or there is nothing to push through.
    const auto sender = std::make_shared<RecordingSender>();
    m_root->setMessageSender(sender);
    emit m_notifications->readyToShowChanged(true);
    // Pushes are JSON text indented by four spaces, with the keys in alphabetical order in every
    // text shown: "event" before "id", and "id" before "ready".
    QCOMPARE(sender->texts, QStringList {"{\n    \"id\": \"notifications.onReadyToShow\",\n    \"ready\": true\n}\n"});
    emit m_notifications->notificationEvent(1);
    emit m_notifications->readyToShowChanged(false);
    // Three signals give three texts in signal order, with the notification event in the middle.
    QCOMPARE(sender->texts.size(), 3);
    QCOMPARE(sender->texts.at(1),
        QStringLiteral("{\n    \"event\": 1,\n    \"id\": \"notifications.onNotificationEvent\"\n}\n"));
    QCOMPARE(sender->texts.at(2),
        QStringLiteral("{\n    \"id\": \"notifications.onReadyToShow\",\n    \"ready\": false\n}\n"));
}

QTEST_MAIN(TestCcAppWbaRpcRoot)
#include "TestCcAppWbaRpcRoot.moc"
