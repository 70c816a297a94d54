// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QTest>

#include "kescl/notifications/UiNotificationViewInfo.h"
#include "uwpbridge/NotificationEventRecorder.h"
#include "uwpbridge/ToastEventsToken.h"
#include "uwpbridge/WinToastNotificationEventsHandler.h"
#include "uwpbridge/WinToastsNotificationsManager.h"
#include "uwpbridge/linux/FakeNotificationServer.h"

namespace
{
// The limit covers the round trips over the private session bus.
constexpr int kWaitMs = 20000;
using Events = std::vector<NotificationEventRecorder::Event>;

// Defaults give a long toast (hint 15) with a fixed title, so most tests only choose the id.
UiNotificationViewInfo viewInfo(const std::string& text = "A table for two is waiting for you.", int timeoutHint = 15)
{
    UiNotificationViewInfo info;
    info.title = "Tavora";
    info.text = text;
    info.timeoutHintInSeconds = timeoutHint;
    return info;
}
} // namespace

/**
 * The toast back-end against a notification server of the test's own on a private session bus:
 * what it asks the server, and the one event each toast gives.
 */
class TestWinToastsNotificationsManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testNotifyArguments_data();
    void testNotifyArguments();
    void testOneEventPerOutcome_data();
    void testOneEventPerOutcome();
    void testCloseAfterClickGivesNothingMore();
    void testOtherActionIsNoClick();
    void testReusedServerIdClosesEarlierToast();
    void testMissingServerGivesClosed();
    void testServerGoingAwayGivesClosed();
    void testEventAfterManagerIsGoneReachesNothing();
    void testManagerGoesWhileServerClicks();

private:
    /** Shows one toast and waits until the server has it; its server id, or 0. */
    uint showAndWait(uint32_t id, const UiNotificationViewInfo& info = viewInfo());

    // Created anew by init for each test. cleanup destroys the manager first, then the recorder it
    // points at, then the server.
    std::unique_ptr<FakeNotificationServer> m_server;
    std::unique_ptr<NotificationEventRecorder> m_recorder;
    std::unique_ptr<WinToastsNotificationsManager> m_manager;
};

void TestWinToastsNotificationsManager::init()
{
    m_server = std::make_unique<FakeNotificationServer>();
    QVERIFY(m_server->start());
    m_recorder = std::make_unique<NotificationEventRecorder>();
    m_manager = std::make_unique<WinToastsNotificationsManager>(L"Tavora");
    m_manager->addVaEventsConsumer(m_recorder.get());
}

void TestWinToastsNotificationsManager::cleanup()
{
    // The manager can be null when init stopped at a failed server start.
    if (m_manager) {
        m_manager->removeVaEventsConsumer(m_recorder.get());
    }
    m_manager.reset();
    m_recorder.reset();
    m_server.reset();
}

uint TestWinToastsNotificationsManager::showAndWait(uint32_t id, const UiNotificationViewInfo& info)
{
    // Counts the calls made so far, so a toast shown after earlier ones is still found.
    const int before = m_server->calls().size();
    m_manager->showNotification(id, info);
    // qWaitFor keeps the event loop running, so the bus replies arrive while it waits. A timeout
    // gives 0.
    if (!QTest::qWaitFor([&]() { return m_server->calls().size() == before + 1; }, kWaitMs)) {
        return 0;
    }
    // The id the server assigned, not the host's id.
    return m_server->calls().constLast().id;
}

void TestWinToastsNotificationsManager::testNotifyArguments_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("timeoutHint");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("expireTimeout");

    const QStringList plain = {QStringLiteral("actions"), QStringLiteral("body")};
    // A server that announces body-markup receives the body escaped.
    const QStringList markup = plain + QStringList {QStringLiteral("body-markup")};
    // A plain server receives the text untouched. Hint 15 asks for 25000 ms.
    QTest::addRow("long, plain body") << plain << QStringLiteral("Fish & <b>chips</b>") << 15
                                      << QStringLiteral("Fish & <b>chips</b>") << 25000;
    // Hint 14 leaves the timeout to the server (-1).
    QTest::addRow("server's own timeout") << plain << QStringLiteral("Soup") << 14 << QStringLiteral("Soup") << -1;
    QTest::addRow("markup server gets the text, not tags")
        << markup << QStringLiteral("Fish & <b>chips</b>") << 15
        << QStringLiteral("Fish &amp; &lt;b&gt;chips&lt;/b&gt;") << 25000;
}

void TestWinToastsNotificationsManager::testNotifyArguments()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, text);
    QFETCH(int, timeoutHint);
    QFETCH(QString, body);
    QFETCH(int, expireTimeout);

    m_server->setCapabilities(capabilities);
    showAndWait(m_manager->newNotificationId(), viewInfo(text.toStdString(), timeoutHint));
    // Only one toast was shown in this test, so the first call is that toast's.
    const FakeNotificationServer::NotifyCall call = m_server->calls().constFirst();
    QCOMPARE(call.appName, QStringLiteral("Tavora"));
    // The manager never asks to replace a toast and sends no icon or hints. Its only action is
    // "default", labelled "Open".
    QCOMPARE(call.replacesId, 0u);
    QCOMPARE(call.appIcon, QString());
    QCOMPARE(call.summary, QStringLiteral("Tavora"));
    QCOMPARE(call.body, body);
    QCOMPARE(call.actions, QStringList({QStringLiteral("default"), QStringLiteral("Open")}));
    QVERIFY(call.hints.isEmpty());
    QCOMPARE(call.expireTimeout, expireTimeout);
}

void TestWinToastsNotificationsManager::testOneEventPerOutcome_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("event");

    // A click gives event 0. Every close reason, and a Notify the server refuses, gives event 1.
    QTest::addRow("clicked") << QStringLiteral("click") << 0;
    QTest::addRow("expired") << QStringLiteral("1") << 1;
    QTest::addRow("dismissed by the user") << QStringLiteral("2") << 1;
    QTest::addRow("closed by a program") << QStringLiteral("3") << 1;
    QTest::addRow("undefined reason") << QStringLiteral("4") << 1;
    QTest::addRow("failed: the server refused it") << QStringLiteral("fail") << 1;
}

void TestWinToastsNotificationsManager::testOneEventPerOutcome()
{
    QFETCH(QString, outcome);
    QFETCH(int, event);

    // The event carries the host's id, whatever id the server gave the toast.
    QCOMPARE(m_manager->newNotificationId(), 1u);
    const uint32_t id = m_manager->newNotificationId();
    // When the server refuses, the call is still recorded. The check below is only that it was
    // made.
    m_server->setFailNotify(outcome == QLatin1String("fail"));
    const uint serverId = showAndWait(id);
    QVERIFY(outcome == QLatin1String("fail") ? m_server->calls().size() == 1 : serverId != 0);
    if (outcome == QLatin1String("click")) {
        m_server->invokeAction(serverId);
    } else if (outcome != QLatin1String("fail")) {
        // The outcome string is the close reason sent with the signal, 1 to 4.
        m_server->closeNotification(serverId, outcome.toUInt());
    }
    // Exactly one event, with the host's id 2.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events(), Events({{2u, event}}), kWaitMs);
}

void TestWinToastsNotificationsManager::testCloseAfterClickGivesNothingMore()
{
    // A click followed by two closes of the same toast must still give only the click.
    const uint first = showAndWait(1);
    m_server->invokeAction(first);
    m_server->closeNotification(first, 2);
    m_server->closeNotification(first, 2);
    // The server's signals arrive in order: once the next toast's click is in, the closes are too.
    const uint second = showAndWait(2);
    m_server->invokeAction(second);
    // Waits for two events, then checks the exact list, so an extra close event would show up
    // here.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events().size(), std::size_t(2), kWaitMs);
    QCOMPARE(m_recorder->events(), Events({{1u, 0}, {2u, 0}}));
}

void TestWinToastsNotificationsManager::testOtherActionIsNoClick()
{
    const uint serverId = showAndWait(1);
    // An action key other than "default" is not a click. The later close then gives the toast's
    // one event, 1.
    m_server->invokeAction(serverId, QStringLiteral("inline-reply"));
    m_server->closeNotification(serverId, 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events(), Events({{1u, 1}}), kWaitMs);
}

void TestWinToastsNotificationsManager::testReusedServerIdClosesEarlierToast()
{
    const uint serverId = showAndWait(1);
    // Makes the server hand the same id to the next toast.
    m_server->setNextId(serverId);
    QCOMPARE(showAndWait(2), serverId);
    // Reusing the id closes toast 1 with event 1, before anything happens on the server.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events(), Events({{1u, 1}}), kWaitMs);
    // A click on the reused id now reaches toast 2, not toast 1.
    m_server->invokeAction(serverId);
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events(), Events({{1u, 1}, {2u, 0}}), kWaitMs);
}

void TestWinToastsNotificationsManager::testMissingServerGivesClosed()
{
    // With no server on the bus, each toast still ends in one closed event, in showing order.
    m_server->stop();
    m_manager->showNotification(1, viewInfo());
    m_manager->showNotification(2, viewInfo());
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events(), Events({{1u, 1}, {2u, 1}}), kWaitMs);
}

void TestWinToastsNotificationsManager::testServerGoingAwayGivesClosed()
{
    showAndWait(1);
    showAndWait(2);
    // Stopping the server gives a closed event for each toast still up.
    m_server->stop();
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events(), Events({{1u, 1}, {2u, 1}}), kWaitMs);

    // A server that comes back shows the next toast.
    m_server = std::make_unique<FakeNotificationServer>();
    QVERIFY(m_server->start());
    // The click uses the server id of toast 3 from the new server.
    m_server->invokeAction(showAndWait(3));
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->events().size(), std::size_t(3), kWaitMs);
    // The third event must be the click on toast 3.
    QCOMPARE(m_recorder->events().back(), NotificationEventRecorder::Event(3u, 0));
}

void TestWinToastsNotificationsManager::testEventAfterManagerIsGoneReachesNothing()
{
    // A handler outlives its manager while the toast is up; the token keeps its events away.
    auto token = std::make_shared<ToastEventsToken>();
    auto manager = std::make_unique<WinToastsNotificationsManager>(L"Tavora");
    NotificationEventRecorder recorder;
    manager->addVaEventsConsumer(&recorder);
    // The handler carries host id 7 and shares the token with whatever should stop its events.
    WinToastNotificationEventsHandler handler(7, token);
    // The handler feeds its events to the manager, which passes them on to the recorder.
    handler.addVaEventsConsumer(manager.get());
    handler.onActivated("default");
    // Checked without waiting, so the handler delivers synchronously on this thread.
    QCOMPARE(recorder.events(), Events({{7u, 0}}));

    // The token is closed before the manager is destroyed.
    token->close();
    manager.reset();
    handler.onActivated("default");
    handler.onDismissed("expired");
    handler.onFailed("org.freedesktop.DBus.Error.NoReply");
    // No callback after the close adds an event, whichever kind it is.
    QCOMPARE(recorder.events(), Events({{7u, 0}}));
}

void TestWinToastsNotificationsManager::testManagerGoesWhileServerClicks()
{
    // The manager goes while the server's clicks are on their way or being delivered.
    for (uint32_t round = 1; round <= 20; ++round) {
        const uint serverId = showAndWait(round);
        m_server->invokeAction(serverId);
        // Waits 0 to 3 ms depending on the round, so the click meets the old manager at different
        // stages.
        QTest::qWait(static_cast<int>(round % 4));
        // The recorder is detached before the old manager goes, so a late event cannot reach it
        // through that manager.
        m_manager->removeVaEventsConsumer(m_recorder.get());
        m_manager = std::make_unique<WinToastsNotificationsManager>(L"Tavora");
        m_manager->addVaEventsConsumer(m_recorder.get());
    }
    // Clicks that lose the race may be missing, so the count is not checked. Any event that does
    // arrive must be a click.
    for (const NotificationEventRecorder::Event& event : m_recorder->events()) {
        QCOMPARE(event.second, 0);
    }
    QCOMPARE(m_recorder->unrecognised(), 0);
}

QTEST_GUILESS_MAIN(TestWinToastsNotificationsManager)
#include "TestWinToastsNotificationsManager.moc"
