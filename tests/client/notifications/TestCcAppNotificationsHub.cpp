// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <mutex>
#include <thread>

#include <QtTest>

#include "client/notifications/BaseAppUiNotificationsManager.h"
#include "client/notifications/CcAppNotificationsHub.h"
#include "client/notifications/CcAppUiNotificationsHandleManager.h"

namespace
{
/** Records what the hub pushes and on which thread. */
class RecordingAppManager : public BaseAppUiNotificationsManager
{
public:
    // Records the title, or an empty one for other kinds, and the thread that pushed; the mutex
    // covers pushes from other threads.
    void push(std::unique_ptr<BaseAppUiNotificationInfo> info) override
    {
        const auto* jsInfo = dynamic_cast<const CcAppJsNotificationInfo*>(info.get());
        const std::lock_guard<std::mutex> lock(mutex);
        titles.append(jsInfo ? jsInfo->title : QString());
        threads.append(QThread::currentThread());
    }

    void onMainWindowStateChanged(bool isActive) override
    {
        mainWindowStates.append(isActive);
    }

    // Counts as having notifications once anything was pushed; nothing is ever removed.
    bool hasNotifications() const override
    {
        return !titles.isEmpty();
    }

    std::mutex mutex;
    QStringList titles;
    QVector<QThread*> threads;
    QVector<bool> mainWindowStates;
};
} // namespace

class TestCcAppNotificationsHub : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testShowOnOwnThreadPushesAtOnce();
    void testShowFromAnotherThreadPushesOnMainThread();
    void testMainWindowStateReachesManager();
    void testEventsHandledOnAnotherThreadReachMainThread();

private:
    std::shared_ptr<RecordingAppManager> m_manager;
    std::unique_ptr<CcAppNotificationsHub> m_hub;
};

// Registering once before any test lets queued connections carry notification data between
// threads.
void TestCcAppNotificationsHub::initTestCase()
{
    CcAppNotificationsHub::registerMetaTypes();
}

void TestCcAppNotificationsHub::init()
{
    m_manager = std::make_shared<RecordingAppManager>();
    m_hub = std::make_unique<CcAppNotificationsHub>(m_manager);
}

void TestCcAppNotificationsHub::cleanup()
{
    m_hub.reset();
    m_manager.reset();
}

// Called on the hub's own thread, show pushes at once and emits notificationShown before
// returning.
void TestCcAppNotificationsHub::testShowOnOwnThreadPushesAtOnce()
{
    QSignalSpy shown(m_hub.get(), &CcAppNotificationsHub::notificationShown);

    m_hub->show(CcAppJsNotificationInfo(QStringLiteral("Lumen"), QStringLiteral("Table ready")));

    QCOMPARE(m_manager->titles, QStringList({QStringLiteral("Lumen")}));
    QCOMPARE(shown.count(), 1);
}

// From another thread show only posts the work: nothing is pushed when the thread ends, and both
// pushes and both signals happen later on the main thread, in order, once the event loop runs.
void TestCcAppNotificationsHub::testShowFromAnotherThreadPushesOnMainThread()
{
    QVector<QThread*> shownOn;
    connect(m_hub.get(), &CcAppNotificationsHub::notificationShown, this,
        [&shownOn]() { shownOn.append(QThread::currentThread()); });

    std::thread engineThread([this]() {
        m_hub->show(CcAppJsNotificationInfo(QStringLiteral("first"), QString()));
        m_hub->show(CcAppJsNotificationInfo(QStringLiteral("second"), QString()));
    });
    engineThread.join();
    QVERIFY(m_manager->titles.isEmpty());

    QTRY_COMPARE(shownOn.size(), 2);
    QCOMPARE(m_manager->titles, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    QCOMPARE(m_manager->threads, QVector<QThread*>(2, QThread::currentThread()));
    QCOMPARE(shownOn, QVector<QThread*>(2, QThread::currentThread()));
}

void TestCcAppNotificationsHub::testMainWindowStateReachesManager()
{
    m_hub->onMainWindowStateChanged(true);
    m_hub->onMainWindowStateChanged(false);

    QCOMPARE(m_manager->mainWindowStates, QVector<bool>({true, false}));
}

// The handle manager turns event code 0 into Clicked and 1 into Closed; called from another
// thread, it emits notificationEvent and the lambda, whose context object lives on the main
// thread, runs there.
void TestCcAppNotificationsHub::testEventsHandledOnAnotherThreadReachMainThread()
{
    CcAppUiNotificationsHandleManager handleManager;
    QVector<UiNotificationEvent> events;
    QVector<QThread*> threads;
    connect(
        &handleManager, &CcAppUiNotificationsHandleManager::notificationEvent, this, [&](UiNotificationEvent event) {
            events.append(event);
            threads.append(QThread::currentThread());
        });

    const CcAppJsNotificationInfo info(QStringLiteral("Lumen"), QString());
    std::thread toastThread([&]() {
        handleManager.onNotificationEvent(info, 0);
        handleManager.onNotificationEvent(info, 1);
    });
    toastThread.join();

    QTRY_COMPARE(events, QVector<UiNotificationEvent>({UiNotificationEvent::Clicked, UiNotificationEvent::Closed}));
    QCOMPARE(threads, QVector<QThread*>(2, QThread::currentThread()));
}

QTEST_GUILESS_MAIN(TestCcAppNotificationsHub)
#include "TestCcAppNotificationsHub.moc"
