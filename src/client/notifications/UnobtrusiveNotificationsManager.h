// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>

class AbstractClock;

/**
 * Decides when a notification would not disturb the user: the user is busy at the computer, nothing
 * blocks (full screen, away), and the program start, the last resume, the end of the last blocker
 * and the last notification all lie 600 seconds back. Tells the page through unobtrusiveChanged.
 * Main thread.
 */
class UnobtrusiveNotificationsManager : public QObject
{
    Q_OBJECT

public:
    UnobtrusiveNotificationsManager();
    /** Takes the time from clock. */
    explicit UnobtrusiveNotificationsManager(std::shared_ptr<AbstractClock> clock);
    ~UnobtrusiveNotificationsManager() override;

    bool isUnobtrusive() const;

signals:
    void unobtrusiveChanged(bool isUnobtrusive);

public slots:
    void onNotificationShown();
    void onAppActiveStateChanged(bool isActive);
    void onFullScreenModeChanged(bool isFullScreen);
    void onOsJustAwaken(bool justAwaken);
    void onUserAwayChanged(bool isAway);
    void onUserPerformingActions();

protected slots:
    void refresh();

private:
    void onBlockerChanged(bool& blocker, bool isOn);
    void publish(bool unobtrusive);
    qint64 now() const;

    std::shared_ptr<AbstractClock> m_clock;
    bool m_appActive = false;
    bool m_fullScreen = false;
    bool m_userAway = false;
    bool m_unobtrusive = false;
    int m_blockers = 0;
    qint64 m_startTime = 0;
    qint64 m_lastNotificationTime = 0;
    qint64 m_lastWakeTime = 0;
    qint64 m_blockersClearedTime = 0;
    qint64 m_lastUserActionTime = 0;
};
