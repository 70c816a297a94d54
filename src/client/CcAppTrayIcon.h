// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>
#include <QSystemTrayIcon>

#include "client/interfaces/AbstractCcAppTrayIcon.h"

class QMenu;

/**
 * The icon in the notification area with its context menu: the way back to a hidden main window,
 * to autorun, the About box and Exit. Its QSystemTrayIcon is shared with the notifications, which
 * show balloons on it. Held by the application object; main thread.
 */
class CcAppTrayIcon : public AbstractCcAppTrayIcon
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppTrayIcon)

public:
    explicit CcAppTrayIcon(QObject* parent = nullptr);
    ~CcAppTrayIcon() override;

    QSharedPointer<QSystemTrayIcon> trayIcon() const override;

protected slots:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

private slots:
    void onLaunchAtStartupToggled();

private:
    QSharedPointer<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<QMenu> m_menu;
};
