// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include "client/notifications/QtTrayIconNotificationsManager.h"
#include "kescl/events/kesConsumesVaEvents.h"
#include "kescl/notifications/UiNotificationViewInfo.h"

namespace
{
using Event = QPair<uint, int>;
using Events = QVector<Event>;

/** Records the notification events of a back-end with the thread they came on. */
class RecordingConsumer : public kesConsumesVaEvents
{
public:
    // dynamic_cast on a reference throws std::bad_cast if any event other than a NotificationEvent
    // arrives. The thread is recorded so tests can check where events are delivered.
    void onVaEventObject(kesRaisesVaEvents*, const kesVaEvent& event) override
    {
        const auto& notificationEvent = dynamic_cast<const BaseUiNotificationsManager::NotificationEvent&>(event);
        events.append(Event(notificationEvent.id, notificationEvent.event));
        threads.append(QThread::currentThread());
    }

    // Pairs of notification id and event code; in these tests 1 means closed or timed out and 0
    // means clicked.
    Events events;
    QVector<QThread*> threads;
};

// Only timeoutHintInSeconds affects the tests; the title and text are arbitrary.
UiNotificationViewInfo viewInfo(int timeoutHintInSeconds)
{
    UiNotificationViewInfo info;
    info.title = "Table free";
    info.text = "Your table at Lumen is ready";
    info.timeoutHintInSeconds = timeoutHintInSeconds;
    return info;
}
} // namespace

class TestQtTrayIconNotificationsManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testIdsCountFromOneAndStayUniqueAcrossThreads();
    void testBalloonTimeout_data();
    void testBalloonTimeout();
    void testBalloonTimesOutAsClosed();
    void testNewBalloonReportsThePreviousOneClosedFirst();
    void testClickAfterTimeoutIsReportedAgain();
    void testWithoutTrayIconNothingIsShown();
    void testCallFromAnotherThreadShowsOnOwnThread();
    void testClickAfterBackEndDestroyedReachesNothing();

private:
    QTimer* balloonTimer() const;

    QSharedPointer<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<QtTrayIconNotificationsManager> m_backEnd;
    RecordingConsumer m_consumer;
};

// Every test gets a new icon and back-end, so ids restart at 1 and the balloon timer starts fresh.
// The consumer is cleared before it is registered.
void TestQtTrayIconNotificationsManager::init()
{
    m_trayIcon = QSharedPointer<QSystemTrayIcon>::create();
    m_backEnd = std::make_unique<QtTrayIconNotificationsManager>(m_trayIcon);
    m_consumer = RecordingConsumer();
    m_backEnd->addVaEventsConsumer(&m_consumer);
}

// A test may already have reset m_backEnd, which is why the check is there before unregistering.
void TestQtTrayIconNotificationsManager::cleanup()
{
    if (m_backEnd) {
        m_backEnd->removeVaEventsConsumer(&m_consumer);
    }
    m_backEnd.reset();
    m_trayIcon.reset();
}

QTimer* TestQtTrayIconNotificationsManager::balloonTimer() const
{
    // The balloon timer is found as the back-end's QTimer child.
    return m_backEnd->findChild<QTimer*>();
}

void TestQtTrayIconNotificationsManager::testIdsCountFromOneAndStayUniqueAcrossThreads()
{
    // Ids start at 1 and go up by one per call.
    QCOMPARE(m_backEnd->newNotificationId(), 1u);
    QCOMPARE(m_backEnd->newNotificationId(), 2u);

    // 4 threads times 2000 ids gives 8000 calls racing on the counter. Only the set insertion is
    // under the mutex, so the counter itself must cope with concurrent calls.
    constexpr int threadCount = 4;
    constexpr int idsPerThread = 2000;
    std::mutex mutex;
    std::set<uint32_t> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&]() {
            std::vector<uint32_t> mine;
            for (int i = 0; i < idsPerThread; ++i) {
                mine.push_back(m_backEnd->newNotificationId());
            }
            const std::lock_guard<std::mutex> lock(mutex);
            ids.insert(mine.begin(), mine.end());
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // A set drops duplicates, so 8000 entries means no id was handed out twice. After the two ids
    // taken above, the range must be exactly 3 to 8002.
    QCOMPARE(ids.size(), size_t(threadCount * idsPerThread));
    QCOMPARE(*ids.begin(), 3u);
    QCOMPARE(*ids.rbegin(), uint32_t(2 + threadCount * idsPerThread));
}

void TestQtTrayIconNotificationsManager::testBalloonTimeout_data()
{
    QTest::addColumn<int>("hintSeconds");
    QTest::addColumn<int>("durationMs");
    // A hint of 0 falls back to 10 seconds; any other hint becomes seconds times 1000, for example
    // 15 becomes 15000.
    QTest::addRow("no hint keeps it 10 seconds") << 0 << 10000;
    QTest::addRow("the web UI's 15 seconds") << 15 << 15000;
    QTest::addRow("one second") << 1 << 1000;
}

void TestQtTrayIconNotificationsManager::testBalloonTimeout()
{
    QFETCH(int, hintSeconds);
    QFETCH(int, durationMs);

    m_backEnd->showNotification(m_backEnd->newNotificationId(), viewInfo(hintSeconds));

    QVERIFY(balloonTimer()->isActive());
    QVERIFY(balloonTimer()->isSingleShot());
    QCOMPARE(balloonTimer()->interval(), durationMs);
    // Showing a balloon reports nothing; events come only when it closes or is clicked.
    QVERIFY(m_consumer.events.isEmpty());
}

void TestQtTrayIconNotificationsManager::testBalloonTimesOutAsClosed()
{
    const uint32_t id = m_backEnd->newNotificationId();
    m_backEnd->showNotification(id, viewInfo(1));

    // With a 1-second hint the timer fires and the balloon is reported closed (code 1), after
    // which the timer stays stopped.
    QTRY_COMPARE_WITH_TIMEOUT(m_consumer.events, Events({Event(id, 1)}), 10000);
    QVERIFY(!balloonTimer()->isActive());
}

void TestQtTrayIconNotificationsManager::testNewBalloonReportsThePreviousOneClosedFirst()
{
    const uint32_t first = m_backEnd->newNotificationId();
    const uint32_t second = m_backEnd->newNotificationId();
    m_backEnd->showNotification(first, viewInfo(15));
    // Showing the second balloon first reports the first one closed, then restarts the timer for
    // the second.
    m_backEnd->showNotification(second, viewInfo(15));

    QCOMPARE(m_consumer.events, Events({Event(first, 1)}));
    QVERIFY(balloonTimer()->isActive());

    // The click is credited to the current balloon (code 0) and stops its timer.
    emit m_trayIcon->messageClicked();

    QCOMPARE(m_consumer.events, Events({Event(first, 1), Event(second, 0)}));
    QVERIFY(!balloonTimer()->isActive());
}

void TestQtTrayIconNotificationsManager::testClickAfterTimeoutIsReportedAgain()
{
    const uint32_t id = m_backEnd->newNotificationId();
    m_backEnd->showNotification(id, viewInfo(15));
    // The timeout slot is called directly, so the balloon is reported closed. A click that still
    // arrives afterwards is reported too, for the same id.
    m_backEnd->onNotificationTimeout();

    emit m_trayIcon->messageClicked();

    QCOMPARE(m_consumer.events, Events({Event(id, 1), Event(id, 0)}));
}

void TestQtTrayIconNotificationsManager::testWithoutTrayIconNothingIsShown()
{
    const uint32_t first = m_backEnd->newNotificationId();
    m_backEnd->showNotification(first, viewInfo(15));
    // After the test drops its icon, the next showNotification must show nothing and must not
    // start the timer.
    m_trayIcon.reset();

    m_backEnd->showNotification(m_backEnd->newNotificationId(), viewInfo(15));

    // The balloon that was up is still reported; the new one is never shown, so never reported.
    QCOMPARE(m_consumer.events, Events({Event(first, 1)}));
    // The timer is stopped: the first balloon was closed and the second was never started.
    QVERIFY(!balloonTimer()->isActive());
}

void TestQtTrayIconNotificationsManager::testCallFromAnotherThreadShowsOnOwnThread()
{
    const uint32_t id = m_backEnd->newNotificationId();
    std::thread caller([&]() { m_backEnd->showNotification(id, viewInfo(15)); });
    caller.join();
    // Right after the join the timer is not running yet. The call is handed to the back-end's own
    // thread and takes effect only when that thread's event loop runs inside QTRY_VERIFY.
    QVERIFY(!balloonTimer()->isActive());

    QTRY_VERIFY(balloonTimer()->isActive());
    QCOMPARE(balloonTimer()->interval(), 15000);
    emit m_trayIcon->messageClicked();

    QCOMPARE(m_consumer.events, Events({Event(id, 0)}));
    // The click event is delivered on the test thread, which is the back-end's own thread.
    QCOMPARE(m_consumer.threads, QVector<QThread*>({QThread::currentThread()}));
}

void TestQtTrayIconNotificationsManager::testClickAfterBackEndDestroyedReachesNothing()
{
    m_backEnd->showNotification(m_backEnd->newNotificationId(), viewInfo(15));
    // The consumer is unregistered here, because cleanup skips that step once m_backEnd is null.
    m_backEnd->removeVaEventsConsumer(&m_consumer);
    m_backEnd.reset();

    // The balloon is still on screen and the icon lives on with the tray; a click must not reach
    // the destroyed back-end (AddressSanitizer builds catch any access).
    emit m_trayIcon->messageClicked();
    // Runs any queued work the click may have posted before the check.
    QCoreApplication::processEvents();

    QVERIFY(m_consumer.events.isEmpty());
}

QTEST_MAIN(TestQtTrayIconNotificationsManager)
#include "TestQtTrayIconNotificationsManager.moc"
