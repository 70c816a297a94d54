// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

#include <QSharedPointer>
#include <QWeakPointer>

class BaseUiNotificationsManager;
class QSystemTrayIcon;
class WinUniversalAppFeatures;

/**
 * Picks the notification back-end: toasts of the universal-app library when it is there, balloons
 * on the tray icon otherwise. Main thread.
 */
class NotificationsModule
{
public:
    explicit NotificationsModule(const QSharedPointer<QSystemTrayIcon>& trayIcon);
    NotificationsModule(const NotificationsModule&) = delete;
    NotificationsModule& operator=(const NotificationsModule&) = delete;
    virtual ~NotificationsModule();

    /** Chooses and makes the back-end; false when there is none. */
    virtual bool init();

    /** Lets init ask features (not owned) for toasts under appId. */
    void setToastAppId(const std::wstring& appId, WinUniversalAppFeatures* features);

    /** The back-end; null before init. */
    std::shared_ptr<BaseUiNotificationsManager> backEnd() const;

protected:
    /** Lets go of the back-end, which detaches from the tray icon when it goes. */
    void releaseBackEnd();

private:
    WinUniversalAppFeatures* m_features = nullptr;
    std::wstring m_toastAppId;
    QWeakPointer<QSystemTrayIcon> m_trayIcon;
    std::shared_ptr<BaseUiNotificationsManager> m_backEnd;
};
