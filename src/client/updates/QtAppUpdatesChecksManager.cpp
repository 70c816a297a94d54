// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtAppUpdatesChecksManager.h"

#include <utility>

#include <QDateTime>
#include <QThread>
#include <QTimer>

#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/QtAppUpdatesManager.h"
#include "client/updates/UpdateInitiator.h"
#include "kescl/AbstractClock.h"
#include "kescl/SystemClock.h"

namespace
{
// The age of a module never checked.
constexpr qint64 kNeverChecked = -1;

#ifdef TAV_TEST_SEAMS
// Test builds only: TAV_TEST_UPDATE_CHECK_INTERVAL_MS shortens the schedule, so that the tests of
// the whole program see its first check without sitting through a minute each time.
int checkIntervalMs()
{
    // Only a positive value below the normal interval is taken; an unset, unparsable, zero,
    // negative or longer value keeps the one-minute schedule.
    bool ok = false;
    const int shortened = qEnvironmentVariableIntValue("TAV_TEST_UPDATE_CHECK_INTERVAL_MS", &ok);
    return ok && shortened > 0 && shortened < QtAppUpdatesChecksManager::kCheckIntervalMs
        ? shortened
        : QtAppUpdatesChecksManager::kCheckIntervalMs;
}
#else
int checkIntervalMs()
{
    return QtAppUpdatesChecksManager::kCheckIntervalMs;
}
#endif
} // namespace

QtAppUpdatesChecksManager::QtAppUpdatesChecksManager(
    const QSharedPointer<QtAppUpdatesManager>& updatesManager, QObject* parent, std::shared_ptr<AbstractClock> clock)
    : QObject(parent)
    , m_updatesManager(updatesManager)
    , m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
    , m_timer(new QTimer(this))
{
    // The interval is read once, at construction.
    m_timer->setInterval(checkIntervalMs());
    connect(m_timer, &QTimer::timeout, this, &QtAppUpdatesChecksManager::launchScheduledUpdatesChecks);
    // The schedule runs from construction; the first round comes one interval later, not at once.
    enableAutoCheck(true);
}

QtAppUpdatesChecksManager::~QtAppUpdatesChecksManager() = default;

bool QtAppUpdatesChecksManager::checkModuleIfDue(const QString& name)
{
    if (!m_updatesManager) {
        return false;
    }
    // Ages are whole seconds: a last check 86 399 s ago is not due, one 86 400 s ago is. A last
    // check in the future gives a negative age, which is not due either.
    qint64 age = kNeverChecked;
    const QDateTime lastCheck = m_updatesManager->lastCheckTime(name);
    if (lastCheck.isValid()) {
        age = lastCheck.secsTo(QDateTime::fromMSecsSinceEpoch(m_clock->currentMSecsSinceEpoch()));
    }
    if (age != kNeverChecked && age <= kCheckDueAfterSecs) {
        return false;
    }
    AsyncModuleUpdateManager* manager = m_updatesManager->moduleUpdateManager(name);
    // A module with automatic checks turned off is never checked by the schedule, whatever its
    // age.
    if (!manager || !manager->autoCheckEnabled()) {
        return false;
    }
    const bool running = manager->state() == valueOf(ModuleUpdateState::running);
    // An offer is left to proceed or to wait; only an old one gives way to a new check.
    const bool nothingOnOffer
        = manager->stage() == valueOf(ModuleUpdateStage::checkForUpdate) && !running && !manager->isUpdateAvailable();
    // With an offer held or a pipeline running, a check starts only when the last one is older
    // than 259 200 s, nothing runs and reset() succeeds. An offer checked two days ago waits; a
    // never-checked module holding an offer has age -1 and is not reset.
    if (!nothingOnOffer && !(age > kOfferResetAfterSecs && !running && manager->reset())) {
        return false;
    }
    // Marked as scheduled so that the updates manager carries a found update on to download and
    // install by itself.
    manager->setInitiator(UpdateInitiator::kScheduled, 0);
    manager->check();
    return true;
}

bool QtAppUpdatesChecksManager::isAutoCheckActive() const
{
    return m_timer->isActive();
}

void QtAppUpdatesChecksManager::launchScheduledUpdatesChecks()
{
    if (!m_updatesManager) {
        return;
    }
    const QStringList names = m_updatesManager->moduleNames();
    // Each module is judged on its own; whether a check started is not used here.
    for (const QString& name : names) {
        checkModuleIfDue(name);
    }
}

void QtAppUpdatesChecksManager::enableAutoCheck(bool enable)
{
    // A call from another thread is queued to the object's own thread, where the timer lives and
    // must be started and stopped.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "enableAutoCheck", Qt::AutoConnection, Q_ARG(bool, enable));
        return;
    }
    // Starting a timer that already runs would push the next round back, so only a change of state
    // touches it.
    if (enable && !m_timer->isActive()) {
        m_timer->start();
    } else if (!enable && m_timer->isActive()) {
        m_timer->stop();
    }
}
