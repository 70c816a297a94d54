// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppTrayIcon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include "client/settings/AppInfo.h"

namespace
{
} // namespace

CcAppTrayIcon::CcAppTrayIcon(QObject* parent)
    : AbstractCcAppTrayIcon(parent)
    , m_trayIcon(QSharedPointer<QSystemTrayIcon>::create())
    , m_menu(std::make_unique<QMenu>())
{
    // The icon is compiled into this static library, whose resources are not registered by themselves.
    Q_INIT_RESOURCE(tray);
    m_trayIcon->setIcon(QIcon(QStringLiteral(":/icon.png")));
    m_trayIcon->setVisible(true);
    connect(m_trayIcon.data(), &QSystemTrayIcon::activated, this, &CcAppTrayIcon::onActivated);

    QAction* showMainWindow = m_menu->addAction(tr("Show Main Window"));
    QFont bold = showMainWindow->font();
    bold.setBold(true);
    showMainWindow->setFont(bold);
    connect(showMainWindow, &QAction::triggered, this, &AbstractCcAppTrayIcon::activateMainWindow);
    m_menu->addSeparator();

    QAction* launchAtStartup = m_menu->addAction(tr("Launch at startup"));
    launchAtStartup->setCheckable(true);
    launchAtStartup->setChecked(isAutorunEnabled());
    connect(launchAtStartup, &QAction::triggered, this, &CcAppTrayIcon::onLaunchAtStartupToggled);
    m_menu->addSeparator();

    QAction* about = m_menu->addAction(tr("About %1").arg(productName()));
    connect(about, &QAction::triggered, this, &AbstractCcAppTrayIcon::showAbout);
    QAction* exit = m_menu->addAction(tr("Exit"));
    connect(exit, &QAction::triggered, this, &AbstractCcAppTrayIcon::shutdownRequested);

    m_trayIcon->setContextMenu(m_menu.get());
    m_trayIcon->setVisible(true);
}

CcAppTrayIcon::~CcAppTrayIcon()
{
    // The notifications may still hold the icon; it must not point at a deleted menu.
    m_trayIcon->setContextMenu(nullptr);
}

QSharedPointer<QSystemTrayIcon> CcAppTrayIcon::trayIcon() const
{
    return m_trayIcon;
}

void CcAppTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The right click only opens the menu; every other click brings the window.
    if (reason != QSystemTrayIcon::Context) {
        emit activateMainWindow();
    }
}

void CcAppTrayIcon::onLaunchAtStartupToggled()
{
    // The registry decides, not the entry's check mark, which another program may have outdated.
    setAutorunEnabled(!isAutorunEnabled());
}
