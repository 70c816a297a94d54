// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <thread>

#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

#include "client/notifications/CcAppNotificationsHub.h"
#include "client/notifications/CcAppNotificationsModule.h"
#include "client/notifications/CcAppUiNotificationsHandleManager.h"
#include "client/notifications/QtTrayIconNotificationsManager.h"
#include "client/notifications/UnobtrusiveNotificationsManager.h"
#include "kescl/notifications/UiNotificationViewInfo.h"
#include "kescl/notifications/WinUniversalAppFeatures.h"
#include "support/FakeUiNotificationsManager.h"

namespace
{
/** The universal-app features, making toast back-ends or failing to. */
class FakeFeatures : public WinUniversalAppFeatures
{
public:
    bool init(int) override
    {
        return true;
    }

    bool uninit() override
    {
        return true;
    }

    // Records each app id it is asked for; returns null when makesToasts is false so the module
    // must fall back, and otherwise keeps a raw pointer to the manager it hands over.
    std::unique_ptr<BaseUiNotificationsManager> createToastsNotificationsManager(const std::wstring& appId) override
    {
        askedAppIds.append(QString::fromStdWString(appId));
        if (!makesToasts) {
            return nullptr;
        }
        auto manager = std::make_unique<FakeUiNotificationsManager>();
        made = manager.get();
        return manager;
    }

    std::unique_ptr<AbstractUwpAppInfo> createUwpAppInfo() override
    {
        return nullptr;
    }

    bool makesToasts = true;
    QStringList askedAppIds;
    FakeUiNotificationsManager* made = nullptr;
};
} // namespace

class TestCcAppNotificationsModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testWithoutFeaturesBalloonsAreShown();
    void testToastsOfTheFeaturesAreTakenFirst();
    void testToastsThatCannotBeMadeFallBackToBalloons();
    void testWithoutTrayIconOrFeaturesInitFails();
    void testSecondInitKeepsTheBackEnd();
    void testClickedBalloonReachesThePageAsClicked();
    void testClickAfterModuleIsGoneReachesNothing();
    void testHubAndBalloonsGoOnTheirOwnThreadWhenReleasedElsewhere();

private:
    QTemporaryDir m_dir;
    QSharedPointer<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<CcAppNotificationsModule> m_module;
};

void TestCcAppNotificationsModule::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The trackers the module makes must not read the developer's desktop or system bus.
    qunsetenv("DISPLAY");
    // The system bus address points at a socket that does not exist in the temporary directory, so
    // any connection attempt fails instead of reaching a real bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(m_dir.filePath("no-bus")));
}

// init() is not called here so each test can set up toast features first.
void TestCcAppNotificationsModule::init()
{
    m_trayIcon = QSharedPointer<QSystemTrayIcon>::create();
    m_module = std::make_unique<CcAppNotificationsModule>(m_trayIcon);
}

void TestCcAppNotificationsModule::cleanup()
{
    m_module.reset();
    m_trayIcon.reset();
}

// With no features, init chooses the tray-icon balloon back-end and builds the hub, unobtrusive
// manager and handle manager around it.
void TestCcAppNotificationsModule::testWithoutFeaturesBalloonsAreShown()
{
    QVERIFY(m_module->init());

    QVERIFY(std::dynamic_pointer_cast<QtTrayIconNotificationsManager>(m_module->backEnd()));
    QVERIFY(m_module->notificationsHub());
    QVERIFY(m_module->unobtrusiveNotificationsManager());
    QVERIFY(m_module->notificationsHandleManager());
}

// setToastAppId must come before init; the features are asked once for the app id, their toast
// manager becomes the back-end, and a show on this thread reaches it with id 1.
void TestCcAppNotificationsModule::testToastsOfTheFeaturesAreTakenFirst()
{
    FakeFeatures features;
    m_module->setToastAppId(L"Tavora", &features);

    QVERIFY(m_module->init());
    m_module->notificationsHub()->show(CcAppJsNotificationInfo(QStringLiteral("Lumen"), QString()));

    QCOMPARE(features.askedAppIds, QStringList({QStringLiteral("Tavora")}));
    QVERIFY(features.made);
    QCOMPARE(m_module->backEnd().get(), features.made);
    QCOMPARE(features.made->shown.size(), size_t(1));
    QCOMPARE(features.made->shown.front().id, 1u);
    QCOMPARE(features.made->shown.front().info.title, std::string("Lumen"));
}

// A null toast manager is not an error: init still succeeds, with the balloon back-end.
void TestCcAppNotificationsModule::testToastsThatCannotBeMadeFallBackToBalloons()
{
    FakeFeatures features;
    features.makesToasts = false;
    m_module->setToastAppId(L"Tavora", &features);

    QVERIFY(m_module->init());

    QCOMPARE(features.askedAppIds.size(), 1);
    QVERIFY(std::dynamic_pointer_cast<QtTrayIconNotificationsManager>(m_module->backEnd()));
}

// With neither a tray icon nor features there is no back-end, so init fails and leaves back-end
// and hub null.
void TestCcAppNotificationsModule::testWithoutTrayIconOrFeaturesInitFails()
{
    m_module = std::make_unique<CcAppNotificationsModule>(nullptr);

    QVERIFY(!m_module->init());
    QVERIFY(!m_module->backEnd());
    QVERIFY(!m_module->notificationsHub());
    // The application object still forwards window states; they go nowhere.
    m_module->onMainWindowStateChanged(true);
    // These calls must be harmless when init has failed.
    m_module->onAppActiveStateChanged(true);
}

// A second init after a successful one keeps the same back-end and hub.
void TestCcAppNotificationsModule::testSecondInitKeepsTheBackEnd()
{
    QVERIFY(m_module->init());
    const auto backEnd = m_module->backEnd();
    const auto hub = m_module->notificationsHub();

    QVERIFY(m_module->init());

    QCOMPARE(m_module->backEnd(), backEnd);
    QCOMPARE(m_module->notificationsHub(), hub);
}

// A click on the tray balloon becomes a Clicked event from the handle manager, delivered before
// emit returns since everything is on one thread.
void TestCcAppNotificationsModule::testClickedBalloonReachesThePageAsClicked()
{
    QVERIFY(m_module->init());
    QSignalSpy events(
        m_module->notificationsHandleManager().get(), &CcAppUiNotificationsHandleManager::notificationEvent);
    QSignalSpy shown(m_module->notificationsHub().data(), &CcAppNotificationsHub::notificationShown);

    m_module->notificationsHub()->show(CcAppJsNotificationInfo(QStringLiteral("Lumen"), QStringLiteral("Ready")));
    emit m_trayIcon->messageClicked();

    QCOMPARE(shown.size(), 1);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).at(0).value<UiNotificationEvent>(), UiNotificationEvent::Clicked);
}

void TestCcAppNotificationsModule::testClickAfterModuleIsGoneReachesNothing()
{
    QVERIFY(m_module->init());
    m_module->notificationsHub()->show(CcAppJsNotificationInfo(QStringLiteral("Lumen"), QStringLiteral("Ready")));

    m_module.reset();
    // The balloon is still up on the icon, which the tray keeps; clicking it, or its timer running
    // out, must not reach the destroyed back-end (AddressSanitizer builds catch any access).
    emit m_trayIcon->messageClicked();
    // Runs the event loop for 50 ms so anything queued by the click is delivered while the module
    // is gone.
    QTest::qWait(50);

    QVERIFY(m_trayIcon);
}

// Records the thread on which the hub and the balloon back-end are actually deleted;
// DirectConnection makes the slot run in the deleting thread.
void TestCcAppNotificationsModule::testHubAndBalloonsGoOnTheirOwnThreadWhenReleasedElsewhere()
{
    QVERIFY(m_module->init());
    QSharedPointer<CcAppNotificationsHub> hub = m_module->notificationsHub();
    auto* backEnd = dynamic_cast<QtTrayIconNotificationsManager*>(m_module->backEnd().get());
    QVERIFY(backEnd);
    QVector<QThread*> destroyedOn;
    for (QObject* object : {static_cast<QObject*>(hub.data()), static_cast<QObject*>(backEnd)}) {
        connect(
            object, &QObject::destroyed, this, [&destroyedOn]() { destroyedOn.append(QThread::currentThread()); },
            Qt::DirectConnection);
    }
    // A notification on its way to the main thread when the web UI's engine thread lets go last.
    hub->show(CcAppJsNotificationInfo(QStringLiteral("Lumen"), QString()));
    // Resetting the module leaves the hub alive through the local reference, which the engine
    // thread drops last.
    m_module.reset();

    std::thread engineThread([&hub]() {
        hub->show(CcAppJsNotificationInfo(QStringLiteral("Lumen"), QString()));
        hub.reset();
    });
    engineThread.join();
    // Right after the engine thread drops the last reference nothing has been deleted yet; both
    // objects go later, on the main thread, once its event loop runs.
    QVERIFY(destroyedOn.isEmpty());

    QTRY_COMPARE(destroyedOn, QVector<QThread*>(2, QThread::currentThread()));
}

QTEST_MAIN(TestCcAppNotificationsModule)
#include "TestCcAppNotificationsModule.moc"
