// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QtTest>

#include "client/notifications/BaseAppUiNotificationsHandleManager.h"
#include "client/notifications/CasualAppUiNotificationsManager.h"
#include "client/notifications/CcAppJsNotificationInfo.h"
#include "client/notifications/CcAppUiNotificationsViewInfoManager.h"
#include "kescl/notifications/BaseUiNotificationsManager.h"
#include "kescl/notifications/UiNotificationViewInfo.h"

namespace
{
/** A back-end that records what it is asked to show; the test raises its events. */
class FakeBackEnd : public BaseUiNotificationsManager
{
public:
    // Ids start at 1 and go up by one, so the n-th notification shown has id n, which the tests
    // use when they report events.
    uint32_t newNotificationId() override
    {
        return m_nextId++;
    }

    void showNotification(uint32_t id, const UiNotificationViewInfo& info) override
    {
        shownIds.append(id);
        shown.push_back(info);
    }

    void onMainWindowStateChanged(bool isActive) override
    {
        mainWindowStates.append(isActive);
    }

    // Wraps an id and an event code into a NotificationEvent and raises it; the tests check the
    // results right after this returns.
    void report(uint32_t id, int event)
    {
        raise(NotificationEvent(id, event));
    }

    QVector<uint32_t> shownIds;
    std::vector<UiNotificationViewInfo> shown;
    QVector<bool> mainWindowStates;

private:
    std::atomic<uint32_t> m_nextId {1};
};

/** Records the events it is handed, with the title of their notification. */
class RecordingHandleManager : public BaseAppUiNotificationsHandleManager
{
public:
    // The hook runs before recording, so a test can raise another event while this one is still
    // being handled.
    void onNotificationEvent(const BaseAppUiNotificationInfo& info, int event) override
    {
        if (whileHandling) {
            whileHandling();
        }
        // A reference dynamic_cast throws std::bad_cast if any notification other than a JS one
        // arrives here.
        const auto& jsInfo = dynamic_cast<const CcAppJsNotificationInfo&>(info);
        // The mutex guards the list because the threads test handles events from four threads at
        // once.
        const std::lock_guard<std::mutex> lock(mutex);
        handled.append(qMakePair(jsInfo.title, event));
    }

    std::function<void()> whileHandling;
    std::mutex mutex;
    QVector<QPair<QString, int>> handled;
};

/** A notification of a kind the web UI's view-info manager does not know. */
class OtherNotificationInfo : public BaseAppUiNotificationInfo
{
};

/** An event object that is not a notification event. */
class OtherEvent : public kesVaEvent
{
};

std::unique_ptr<CcAppJsNotificationInfo> jsNotification(const QString& title)
{
    return std::make_unique<CcAppJsNotificationInfo>(title, QStringLiteral("Text of ") + title);
}
} // namespace

class TestCasualAppUiNotificationsManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testPushShowsTheViewOfTheNotification();
    void testEventReachesHandleManagerOnce_data();
    void testEventReachesHandleManagerOnce();
    void testUnknownIdIsIgnored();
    void testOtherEventObjectsAreIgnored();
    void testNotificationWithoutViewIsDropped();
    void testSecondEventWhileTheFirstIsHandledIsIgnored();
    void testEventsFromManyThreadsHandleEachNotificationOnce();
    void testMainWindowStateReachesBackEnd();
    void testDestroyedManagerNoLongerConsumes();

private:
    std::shared_ptr<FakeBackEnd> m_backEnd;
    std::shared_ptr<RecordingHandleManager> m_handleManager;
    std::unique_ptr<CasualAppUiNotificationsManager> m_manager;
};

// Each test gets a fresh back-end, so ids start again at 1.
void TestCasualAppUiNotificationsManager::init()
{
    m_backEnd = std::make_shared<FakeBackEnd>();
    m_handleManager = std::make_shared<RecordingHandleManager>();
    m_manager = std::make_unique<CasualAppUiNotificationsManager>(
        m_backEnd, std::make_shared<CcAppUiNotificationsViewInfoManager>(), m_handleManager);
}

// The manager goes first, while the back-end and handle manager it was built from still exist.
void TestCasualAppUiNotificationsManager::cleanup()
{
    m_manager.reset();
    m_handleManager.reset();
    m_backEnd.reset();
}

// Push asks the back-end for an id (1 here) and shows a view built from the title and text, with
// the text in UTF-8, no image and a 15 second timeout hint; the notification then stays pending.
void TestCasualAppUiNotificationsManager::testPushShowsTheViewOfTheNotification()
{
    m_manager->push(
        std::make_unique<CcAppJsNotificationInfo>(QStringLiteral("Café Ümit"), QStringLiteral("Tisch frei \u2713")));

    QCOMPARE(m_backEnd->shownIds, QVector<uint32_t>({1}));
    const UiNotificationViewInfo& info = m_backEnd->shown.front();
    QCOMPARE(QString::fromStdString(info.title), QStringLiteral("Café Ümit"));
    QCOMPARE(QByteArray::fromStdString(info.text), QStringLiteral("Tisch frei \u2713").toUtf8());
    QVERIFY(info.imagePath.empty());
    QCOMPARE(info.timeoutHintInSeconds, 15);
    QVERIFY(m_manager->hasNotifications());
}

void TestCasualAppUiNotificationsManager::testEventReachesHandleManagerOnce_data()
{
    QTest::addColumn<int>("event");
    QTest::addRow("clicked") << 0;
    QTest::addRow("closed") << 1;
}

// The second notification has id 2; its first event is handed on with its title and the repeated
// click is dropped because the notification was already removed, while id 1 stays pending until
// its own close.
void TestCasualAppUiNotificationsManager::testEventReachesHandleManagerOnce()
{
    QFETCH(int, event);
    m_manager->push(jsNotification(QStringLiteral("first")));
    m_manager->push(jsNotification(QStringLiteral("second")));

    m_backEnd->report(2, event);
    m_backEnd->report(2, 0);

    QCOMPARE(m_handleManager->handled, (QVector<QPair<QString, int>>({{QStringLiteral("second"), event}})));
    QVERIFY(m_manager->hasNotifications());
    m_backEnd->report(1, 1);
    QVERIFY(!m_manager->hasNotifications());
}

// An id that was never shown is neither handed on nor allowed to remove the pending notification.
void TestCasualAppUiNotificationsManager::testUnknownIdIsIgnored()
{
    m_manager->push(jsNotification(QStringLiteral("first")));

    m_backEnd->report(42, 0);

    QVERIFY(m_handleManager->handled.isEmpty());
    QVERIFY(m_manager->hasNotifications());
}

void TestCasualAppUiNotificationsManager::testOtherEventObjectsAreIgnored()
{
    m_manager->push(jsNotification(QStringLiteral("first")));

    // raise() takes any kesVaEvent; the manager must skip objects that are not notification
    // events.
    m_backEnd->raise(OtherEvent());

    QVERIFY(m_handleManager->handled.isEmpty());
    QVERIFY(m_manager->hasNotifications());
}

// A notification of an unknown kind, or a null one, has no view, so it is neither shown nor kept.
void TestCasualAppUiNotificationsManager::testNotificationWithoutViewIsDropped()
{
    m_manager->push(std::make_unique<OtherNotificationInfo>());
    m_manager->push(nullptr);

    QVERIFY(m_backEnd->shownIds.isEmpty());
    QVERIFY(!m_manager->hasNotifications());
    // No id was used up for it.
    QCOMPARE(m_backEnd->newNotificationId(), 1u);
}

void TestCasualAppUiNotificationsManager::testSecondEventWhileTheFirstIsHandledIsIgnored()
{
    m_manager->push(jsNotification(QStringLiteral("first")));
    // A click arriving while the timeout of the same notification is still being handled: it must
    // neither be handed on nor free the notification under the first handler.
    bool raisedAgain = false;
    m_handleManager->whileHandling = [&]() {
        if (!raisedAgain) {
            raisedAgain = true;
            m_backEnd->report(1, 0);
        }
    };

    // The close (1) for id 1 starts handling; the hook reports a click (0) for the same id inside
    // it, and only the close may be recorded, after which nothing is pending.
    m_backEnd->report(1, 1);

    QVERIFY(raisedAgain);
    QCOMPARE(m_handleManager->handled, (QVector<QPair<QString, int>>({{QStringLiteral("first"), 1}})));
    QVERIFY(!m_manager->hasNotifications());
}

// Four threads report every id, even threads clicks and odd ones closes; exactly one event per
// notification may be handled, shown by 200 records with 200 different titles.
void TestCasualAppUiNotificationsManager::testEventsFromManyThreadsHandleEachNotificationOnce()
{
    constexpr uint32_t notificationCount = 200;
    constexpr int threadCount = 4;
    for (uint32_t i = 0; i < notificationCount; ++i) {
        m_manager->push(jsNotification(QString::number(i + 1)));
    }

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([this, t]() {
            for (uint32_t id = 1; id <= notificationCount; ++id) {
                m_backEnd->report(id, t % 2);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    QCOMPARE(m_handleManager->handled.size(), int(notificationCount));
    QSet<QString> titles;
    for (const auto& handled : qAsConst(m_handleManager->handled)) {
        titles.insert(handled.first);
    }
    QCOMPARE(titles.size(), int(notificationCount));
    QVERIFY(!m_manager->hasNotifications());
}

void TestCasualAppUiNotificationsManager::testMainWindowStateReachesBackEnd()
{
    // Window state changes are passed to the back-end one by one, in order.
    m_manager->onMainWindowStateChanged(true);
    m_manager->onMainWindowStateChanged(false);

    QCOMPARE(m_backEnd->mainWindowStates, QVector<bool>({true, false}));
}

// Once destroyed, the manager no longer receives the back-end's events, so a click for its
// notification reaches no handler.
void TestCasualAppUiNotificationsManager::testDestroyedManagerNoLongerConsumes()
{
    m_manager->push(jsNotification(QStringLiteral("first")));
    m_manager.reset();

    m_backEnd->report(1, 0);

    QVERIFY(m_handleManager->handled.isEmpty());
}

QTEST_APPLESS_MAIN(TestCasualAppUiNotificationsManager)
#include "TestCasualAppUiNotificationsManager.moc"
