// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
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
QString unique(const char* what)
{
    return QString::fromLatin1(what) + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

/**
 * Window messages on a real X server: the search for the marked main window, and broadcasts
 * reaching a watching window of this process and of another one. Names are unique per test, since
 * other tests share the display.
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
    void testNoLayerWithoutDisplay();

private:
    std::unique_ptr<QWindow> showWindow(const QString& title);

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
    QSignalSpy received(m_messages.get(), &AbstractRegisteredWindowMessages::messageReceived);

    // Another program sends, through a connection of its own; a message nobody watches comes first.
    const auto sender = RegisteredWindowMessagesXcb::open();
    QVERIFY(sender);
    QVERIFY(sender->broadcast(unique("other")));
    QVERIFY(sender->broadcast(message));
    QVERIFY(received.wait(10000));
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
    QTest::qWait(200);
    QCOMPARE(received.size(), 1);
}

void TestRegisteredWindowMessagesXcb::testBroadcastReachesWindowOfAnotherProcess()
{
    TestEnvironment env;
    QVERIFY(env.isValid());
    QProcessEnvironment processEnv = env.processEnvironment();
    processEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString title = unique("Tavora");
    const QString decoyTitle = unique("Tavora");
    const QString message = unique("show");
    TestChildProcess owner(QStringLiteral(TAV_APP_STATE_HELPER),
        {QStringLiteral("--key"), unique("key"), QStringLiteral("--window"), title, QStringLiteral("--decoy"),
            decoyTitle, QStringLiteral("--watch"), message, QStringLiteral("hold")},
        processEnv);
    QCOMPARE(owner.waitForLine(QStringLiteral("ready")), QStringLiteral("ready"));

    QVERIFY(m_messages->findMainWindow(title));
    QVERIFY(!m_messages->findMainWindow(decoyTitle));
    QVERIFY(m_messages->broadcast(message));
    QCOMPARE(owner.waitForLine(QStringLiteral("received")), QStringLiteral("received ") + message);
}

void TestRegisteredWindowMessagesXcb::testNoLayerWithoutDisplay()
{
    QVERIFY(!RegisteredWindowMessagesXcb::open(QByteArrayLiteral(":65000")));
}

QTEST_MAIN(TestRegisteredWindowMessagesXcb)
#include "TestRegisteredWindowMessagesXcb.moc"
