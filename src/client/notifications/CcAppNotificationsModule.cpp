// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CcAppNotificationsModule.h"

#include "client/notifications/CasualAppUiNotificationsManager.h"
#include "client/notifications/CcAppNotificationsHub.h"
#include "client/notifications/CcAppUiNotificationsHandleManager.h"
#include "client/notifications/CcAppUiNotificationsViewInfoManager.h"
#include "client/notifications/FullScreenModeStateTracker.h"
#include "client/notifications/OsJustAwakenStateTracker.h"
#include "client/notifications/UnobtrusiveNotificationsManager.h"
#include "client/notifications/UserAwayStateTracker.h"
#include "kescl/QtOwnThreadDeleter.h"

namespace
{
// Passed to the user-away tracker; 300 seconds is five minutes.
constexpr unsigned kUserAwayThresholdSeconds = 300;
// How long the awake tracker stays active after each resume: 300 seconds, well under its cap of
// 2147483 seconds.
constexpr unsigned kAwakePeriodSeconds = 300;
} // namespace

CcAppNotificationsModule::CcAppNotificationsModule(const QSharedPointer<QSystemTrayIcon>& trayIcon, QObject* parent)
    : AbstractCcAppNotificationsModule(parent)
    , NotificationsModule(trayIcon)
{
    // Registered before anything is wired, so queued notification calls and events can carry their
    // types from the start.
    CcAppNotificationsHub::registerMetaTypes();
}

CcAppNotificationsModule::~CcAppNotificationsModule()
{
    // Inside out: the trackers stop reporting, the application-level manager stops consuming the
    // back-end's events, and only then does the back-end go, detaching from the tray icon.
    m_awakeTracker.reset();
    m_userAwayTracker.reset();
    m_fullScreenTracker.reset();
    // Each reset only drops this module's share. A bridge's copy of the hub keeps the hub alive,
    // and with it the application-level manager and the back-end that manager holds.
    m_hub.reset();
    m_readiness.reset();
    m_appManager.reset();
    m_handleManager.reset();
    m_viewInfoManager.reset();
    releaseBackEnd();
}

bool CcAppNotificationsModule::init()
{
    // m_hub is set only at the end of a successful init, so this returns early only on a second
    // call. A failed first call can be retried.
    if (m_hub) {
        return true;
    }
    // Without a back-end nothing below is made, and every getter keeps returning null.
    if (!NotificationsModule::init()) {
        return false;
    }
    m_viewInfoManager = std::make_shared<CcAppUiNotificationsViewInfoManager>();
    m_handleManager = std::make_shared<CcAppUiNotificationsHandleManager>();
    // The manager registers itself with the back-end in its constructor, so backEnd() must be
    // non-null here; the check above makes sure it is.
    m_appManager = std::make_shared<CasualAppUiNotificationsManager>(backEnd(), m_viewInfoManager, m_handleManager);

    m_fullScreenTracker = std::make_unique<FullScreenModeStateTracker>();
    m_userAwayTracker = std::make_unique<UserAwayStateTracker>(kUserAwayThresholdSeconds);
    m_awakeTracker = std::make_unique<OsJustAwakenStateTracker>(kAwakePeriodSeconds);
    m_readiness = QSharedPointer<UnobtrusiveNotificationsManager>::create();

    // A raw pointer is enough, since m_readiness holds the object for as long as the module lives.
    UnobtrusiveNotificationsManager* readiness = m_readiness.data();
    connect(m_fullScreenTracker.get(), &AbstractStateTracker::stateChanged, readiness,
        &UnobtrusiveNotificationsManager::onFullScreenModeChanged);
    connect(m_userAwayTracker.get(), &AbstractStateTracker::stateChanged, readiness,
        &UnobtrusiveNotificationsManager::onUserAwayChanged);
    // Apart from its away state, the user-away tracker reports activity through a separate signal.
    connect(m_userAwayTracker.get(), &UserAwayStateTracker::userPerformingActions, readiness,
        &UnobtrusiveNotificationsManager::onUserPerformingActions);
    connect(m_awakeTracker.get(), &AbstractStateTracker::stateChanged, readiness,
        &UnobtrusiveNotificationsManager::onOsJustAwaken);

    // The JavaScript API may hold the hub on an engine thread; it goes on the main thread all the same.
    m_hub = QSharedPointer<CcAppNotificationsHub>(new CcAppNotificationsHub(m_appManager), QtOwnThreadDeleter());
    // The hub's slot ignores readiness; the bridge listens to the readiness manager directly
    // instead.
    connect(readiness, &UnobtrusiveNotificationsManager::unobtrusiveChanged, m_hub.data(),
        &CcAppNotificationsHub::onNotificationsUnobtrusive);
    // Every show on the hub reaches the readiness manager, including one the manager dropped.
    connect(m_hub.data(), &CcAppNotificationsHub::notificationShown, readiness,
        &UnobtrusiveNotificationsManager::onNotificationShown);
    return true;
}

QSharedPointer<CcAppNotificationsHub> CcAppNotificationsModule::notificationsHub() const
{
    return m_hub;
}

QSharedPointer<UnobtrusiveNotificationsManager> CcAppNotificationsModule::unobtrusiveNotificationsManager() const
{
    return m_readiness;
}

std::shared_ptr<CcAppUiNotificationsHandleManager> CcAppNotificationsModule::notificationsHandleManager() const
{
    return m_handleManager;
}

void CcAppNotificationsModule::onMainWindowStateChanged(bool isActive)
{
    // Before init there is no hub, and the state change is dropped, not kept for later.
    if (m_hub) {
        m_hub->onMainWindowStateChanged(isActive);
    }
}

void CcAppNotificationsModule::onAppActiveStateChanged(bool isActive)
{
    // Goes to the readiness manager, not to the back-end as the main window's state does.
    if (m_readiness) {
        m_readiness->onAppActiveStateChanged(isActive);
    }
}
