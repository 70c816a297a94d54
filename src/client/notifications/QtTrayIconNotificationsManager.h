// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>

#include "kescl/notifications/BaseUiNotificationsManager.h"

class QSystemTrayIcon;
class QTimer;

/**
 * The notification back-end of balloons on the tray icon: one balloon at a time, a new one reports
 * the one still up as closed. Events are raised on its thread, the main thread; calls from other
 * threads are moved there. It does not keep the tray icon alive.
 */
class QtTrayIconNotificationsManager : public QObject, public BaseUiNotificationsManager
{
    Q_OBJECT

public:
    explicit QtTrayIconNotificationsManager(const QSharedPointer<QSystemTrayIcon>& trayIcon);
    ~QtTrayIconNotificationsManager() override;

    uint32_t newNotificationId() override;
    void showNotification(uint32_t id, const UiNotificationViewInfo& info) override;
    void onMainWindowStateChanged(bool isActive) override;

public slots:
    /** Shows a balloon for timeoutHintInSeconds (10 seconds when 0); any thread. */
    void showNotification(uint id, const QString& title, const QString& text, int timeoutHintInSeconds);
    void showNotification(uint id, const QString& title, const QString& text);
    void onMessageClicked();
    void onNotificationTimeout();

private:
    void raiseEvent(uint32_t id, int event);

    QWeakPointer<QSystemTrayIcon> m_trayIcon;
    std::atomic<uint32_t> m_nextId {1};
    bool m_shown = false;
    uint32_t m_currentId = 0;
    QTimer* m_timer = nullptr;
};
