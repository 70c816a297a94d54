// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <limits>
#include <memory>

#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWindow>

#include "platform/linux/RegisteredWindowMessagesXcb.h"
#include "support/TestChildProcess.h"
#include "support/TestEnvironment.h"

namespace
{
// A fresh UUID on every call, so even two windows in one test get different titles.
QString unique(const char* what)
{
    return QString::fromLatin1(what) + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/** The environment of a helper program that shows its windows on this test's X server. */
QProcessEnvironment windowProgramEnvironment(const TestEnvironment& profile)
{
    // Starts from the profile's environment and forces Qt's xcb platform plugin, so the helper's
    // windows open on this test's X server.
    QProcessEnvironment environment = profile.processEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}
} // namespace

/**
 * Window messages on a real X server: the search for the marked main window, broadcasts
 * reaching a watching window of this process and of another one, and posts to one process only.
 * Names are unique per test, since other tests share the display.
 */
class TestRegisteredWindowMessagesXcb : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testFindsOnlyTheMarkedWindowOfThatTitle_data();
    void testFindsOnlyTheMarkedWindowOfThatTitle();
    void testBroadcastReachesTheWatchingWindow();
    void testBroadcastSkipsUnmarkedWindows();
    void testBroadcastReachesWindowOfAnotherProcess();
    void testPostReachesOnlyThatProcess();
    void testPostToNoProcessRefused_data();
    void testPostToNoProcessRefused();
    void testNoLayerWithoutDisplay();

private:
    std::unique_ptr<QWindow> showWindow(const QString& title);

    // Opened again in init for every test, so state such as watches does not carry over.
    std::unique_ptr<RegisteredWindowMessagesXcb> m_messages;
};

void TestRegisteredWindowMessagesXcb::init()
{
    m_messages = RegisteredWindowMessagesXcb::open();
    QVERIFY(m_messages);
}

std::unique_ptr<QWindow> TestRegisteredWindowMessagesXcb::showWindow(const QString& title)
{
    auto window = std::make_unique<QWindow>();
    window->setTitle(title);
    window->resize(100, 80);
    window->show();
    // Returns null when the window is not exposed in time, so the caller's QVERIFY fails.
    if (!QTest::qWaitForWindowExposed(window.get())) {
        return nullptr;
    }
    return window;
}

void TestRegisteredWindowMessagesXcb::testFindsOnlyTheMarkedWindowOfThatTitle_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("searchSuffix");
    QTest::addColumn<bool>("found");

    QTest::addRow("marked, same title") << true << "" << true;
    QTest::addRow("unmarked, same title") << false << "" << false;
    QTest::addRow("marked, longer title searched") << true << " 2" << false;
    // The suffix X is a flag, not text: the test then searches for the uppercased title instead.
    QTest::addRow("marked, title differs in case") << true << "X" << false;
}

void TestRegisteredWindowMessagesXcb::testFindsOnlyTheMarkedWindowOfThatTitle()
{
    QFETCH(bool, marked);
    QFETCH(QString, searchSuffix);
    QFETCH(bool, found);

    const QString title = unique("Tavora");
    const auto window = showWindow(title);
    QVERIFY(window);
    if (marked) {
        // Only marked windows are expected to be found; the unmarked row leaves this step out.
        QVERIFY(m_messages->markMainWindow(window->winId()));
    }
    QString searched = title + searchSuffix;
    if (searchSuffix == QLatin1String("X")) {
        searched = title.toUpper();
    }
    QCOMPARE(m_messages->findMainWindow(searched), found);
}

void TestRegisteredWindowMessagesXcb::testBroadcastReachesTheWatchingWindow()
{
    const QString message = unique("show");
    const auto window = showWindow(unique("Tavora"));
    QVERIFY(window);
    QVERIFY(m_messages->markMainWindow(window->winId()));
    QVERIFY(m_messages->watch(window->winId(), message));
    // The spy is attached after watch, so it counts only messages the broadcasts deliver.
    QSignalSpy received(m_messages.get(), &AbstractRegisteredWindowMessages::messageReceived);

    // Another program sends, through a connection of its own; a message nobody watches comes first.
    const auto sender = RegisteredWindowMessagesXcb::open();
    QVERIFY(sender);
    QVERIFY(sender->broadcast(unique("other")));
    QVERIFY(sender->broadcast(message));
    QVERIFY(received.wait(10000));
    // Exactly one signal: the earlier broadcast, which nothing watches, must produce none.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), message);
}

void TestRegisteredWindowMessagesXcb::testBroadcastSkipsUnmarkedWindows()
{
    const QString message = unique("shutdown");
    const auto unmarked = showWindow(unique("Tavora"));
    QVERIFY(unmarked);
    const auto marked = showWindow(unique("Tavora"));
    QVERIFY(marked);
    QVERIFY(m_messages->markMainWindow(marked->winId()));
    // Both watch, but only the marked one is a program's main window.
    QVERIFY(m_messages->watch(unmarked->winId(), message));
    QVERIFY(m_messages->watch(marked->winId(), message));
    QSignalSpy received(m_messages.get(), &AbstractRegisteredWindowMessages::messageReceived);

    const auto sender = RegisteredWindowMessagesXcb::open();
    QVERIFY(sender);
    QVERIFY(sender->broadcast(message));
    QVERIFY(received.wait(10000));
    // Anything sent to the unmarked window would have arrived before the sender's own round trip.
    QVERIFY(sender->broadcast(unique("sync")));
    // Gives a late delivery to the unmarked window time to arrive before the count is checked.
    QTest::qWait(200);
    QCOMPARE(received.size(), 1);
}

void TestRegisteredWindowMessagesXcb::testBroadcastReachesWindowOfAnotherProcess()
{
    TestEnvironment env;
    QVERIFY(env.isValid());
    const QProcessEnvironment processEnv = windowProgramEnvironment(env);
    const QString title = unique("Tavora");
    const QString decoyTitle = unique("Tavora");
    const QString message = unique("show");
    // TAV_APP_STATE_HELPER names the helper program. It shows the titled window and a decoy,
    // watches the message, and reports on its standard output.
    TestChildProcess owner(QStringLiteral(TAV_APP_STATE_HELPER),
        {QStringLiteral("--key"), unique("key"), QStringLiteral("--window"), title, QStringLiteral("--decoy"),
            decoyTitle, QStringLiteral("--watch"), message, QStringLiteral("hold")},
        processEnv);
    // Searching only after the helper prints ready ensures its windows exist.
    QCOMPARE(owner.waitForLine(QStringLiteral("ready")), QStringLiteral("ready"));

    QVERIFY(m_messages->findMainWindow(title));
    // The decoy is a window of the same process that must not be found.
    QVERIFY(!m_messages->findMainWindow(decoyTitle));
    QVERIFY(m_messages->broadcast(message));
    QCOMPARE(owner.waitForLine(QStringLiteral("received")), QStringLiteral("received ") + message);
}

void TestRegisteredWindowMessagesXcb::testPostReachesOnlyThatProcess()
{
    TestEnvironment env;
    QVERIFY(env.isValid());
    const QProcessEnvironment processEnv = windowProgramEnvironment(env);
    // Two programs of one title that both watch both messages, as two copies of the program would.
    const QString title = unique("Tavora");
    const QString message = unique("shutdown");
    const QString next = unique("show");
    const QStringList arguments {QStringLiteral("--window"), title, QStringLiteral("--watch"), message,
        QStringLiteral("--watch"), next, QStringLiteral("hold")};
    // Two helpers with the same title and the same watches, told apart only by their process ids.
    TestChildProcess aimed(QStringLiteral(TAV_APP_STATE_HELPER),
        QStringList {QStringLiteral("--key"), unique("key")} + arguments, processEnv);
    TestChildProcess other(QStringLiteral(TAV_APP_STATE_HELPER),
        QStringList {QStringLiteral("--key"), unique("key")} + arguments, processEnv);
    QCOMPARE(aimed.waitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
    QCOMPARE(other.waitForLine(QStringLiteral("ready")), QStringLiteral("ready"));

    // Posts to the aimed helper alone, by its process id.
    QVERIFY(m_messages->postToProcess(message, aimed.process().processId()));
    QCOMPARE(aimed.waitForLine(QStringLiteral("received")), QStringLiteral("received ") + message);
    // Messages from one sender arrive in order: had the first reached the other program, it would come first.
    QVERIFY(m_messages->postToProcess(next, other.process().processId()));
    QCOMPARE(other.waitForLine(QStringLiteral("received")), QStringLiteral("received ") + next);
}

void TestRegisteredWindowMessagesXcb::testPostToNoProcessRefused_data()
{
    QTest::addColumn<qint64>("processId");

    QTest::addRow("zero") << qint64(0);
    QTest::addRow("negative") << qint64(-1);
    // One more than the largest 32-bit value, so it cannot be a process id.
    QTest::addRow("beyond a process id") << qint64(1) + std::numeric_limits<quint32>::max();
}

void TestRegisteredWindowMessagesXcb::testPostToNoProcessRefused()
{
    QFETCH(qint64, processId);
    // Each row is an id no process can have, and posting to it must fail.
    QVERIFY(!m_messages->postToProcess(unique("shutdown"), processId));
}

void TestRegisteredWindowMessagesXcb::testNoLayerWithoutDisplay()
{
    // open with this explicit display name is expected to fail and return null.
    QVERIFY(!RegisteredWindowMessagesXcb::open(QByteArrayLiteral(":65000")));
}

QTEST_MAIN(TestRegisteredWindowMessagesXcb)
#include "TestRegisteredWindowMessagesXcb.moc"
