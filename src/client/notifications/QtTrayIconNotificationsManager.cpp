// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/QtTrayIconNotificationsManager.h"

#include <limits>

#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include "kescl/notifications/UiNotificationViewInfo.h"

namespace
{
// Used when the hint is zero or negative, and by the three-argument showNotification.
constexpr int kDefaultTimeoutSeconds = 10;
// Longer hints are cut to what a timer can count in milliseconds.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;
} // namespace

QtTrayIconNotificationsManager::QtTrayIconNotificationsManager(const QSharedPointer<QSystemTrayIcon>& trayIcon)
    : m_trayIcon(trayIcon)
    , m_timer(new QTimer(this))
{
    // One timeout per balloon: each shown balloon restarts the timer with its own duration, so a
    // replaced balloon's timer never fires for it.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QtTrayIconNotificationsManager::onNotificationTimeout);
    // With a null icon no click connection is made, and showNotification returns early because the
    // weak pointer gives nothing back.
    if (trayIcon) {
        connect(
            trayIcon.data(), &QSystemTrayIcon::messageClicked, this, &QtTrayIconNotificationsManager::onMessageClicked);
    }
}

QtTrayIconNotificationsManager::~QtTrayIconNotificationsManager()
{
    // The icon outlives this back-end and its balloon may still be clicked: cut every path that
    // could call in before any part of this object is gone, not only when QObject gets to it.
    if (const QSharedPointer<QSystemTrayIcon> trayIcon = m_trayIcon.toStrongRef()) {
        disconnect(trayIcon.data(), nullptr, this, nullptr);
    }
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
}

uint32_t QtTrayIconNotificationsManager::newNotificationId()
{
    // fetch_add returns the value before the increment, so ids start at 1 and calls from any
    // thread each get a distinct value until the 32-bit counter wraps.
    return m_nextId.fetch_add(1);
}

void QtTrayIconNotificationsManager::showNotification(uint32_t id, const UiNotificationViewInfo& info)
{
    showNotification(
        id, QString::fromStdString(info.title), QString::fromStdString(info.text), info.timeoutHintInSeconds);
}

void QtTrayIconNotificationsManager::onMainWindowStateChanged(bool)
{
    // Balloons do not depend on the main window.
}

void QtTrayIconNotificationsManager::showNotification(
    uint id, const QString& title, const QString& text, int timeoutHintInSeconds)
{
    // Off the object's thread, the call is queued by name to this object's thread, and the slot
    // runs again there and passes this check.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "showNotification", Qt::QueuedConnection, Q_ARG(quint32, id),
            Q_ARG(const QString&, title), Q_ARG(const QString&, text), Q_ARG(int, timeoutHintInSeconds));
        return;
    }
    // Only one balloon is tracked, so the one still up is reported closed before it is replaced
    // and its id still gets an event.
    if (m_shown) {
        m_shown = false;
        m_timer->stop();
        raiseEvent(m_currentId, NotificationEvent::kClosed);
    }
    const QSharedPointer<QSystemTrayIcon> trayIcon = m_trayIcon.toStrongRef();
    // With the icon gone nothing is shown and m_shown stays false, so no event follows for this
    // id.
    if (!trayIcon) {
        return;
    }
    m_currentId = id;
    m_shown = true;
    // Example: a hint of 5 gives 5000 ms, a hint of 0 or -3 gives 10000 ms, and a hint of 3000000
    // is cut to 2147483 seconds, whose product with 1000 still fits in an int.
    const int seconds
        = timeoutHintInSeconds > 0 ? qMin(timeoutHintInSeconds, kMaxTimeoutSeconds) : kDefaultTimeoutSeconds;
    const int durationMs = seconds * 1000;
    trayIcon->showMessage(title, text, QSystemTrayIcon::Information, durationMs);
    // This timer, not the balloon, decides when kClosed is raised; it runs for the same duration
    // given to showMessage.
    m_timer->start(durationMs);
}

void QtTrayIconNotificationsManager::showNotification(uint id, const QString& title, const QString& text)
{
    showNotification(id, title, text, kDefaultTimeoutSeconds);
}

void QtTrayIconNotificationsManager::onMessageClicked()
{
    // The click signal carries no id, so it is credited to m_currentId; stopping the timer keeps
    // the same balloon from also being reported closed.
    m_shown = false;
    m_timer->stop();
    raiseEvent(m_currentId, NotificationEvent::kClicked);
}

void QtTrayIconNotificationsManager::onNotificationTimeout()
{
    // m_currentId is the balloon that started this timer, since every new balloon stops and
    // restarts it.
    m_shown = false;
    raiseEvent(m_currentId, NotificationEvent::kClosed);
}

void QtTrayIconNotificationsManager::raiseEvent(uint32_t id, int event)
{
    raise(NotificationEvent(id, event));
}
