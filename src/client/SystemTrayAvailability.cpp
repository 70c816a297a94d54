// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/SystemTrayAvailability.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <qpa/qplatformnativeinterface.h>

SystemTrayAvailability::SystemTrayAvailability(QObject* parent)
    : QObject(parent)
    , m_available(QSystemTrayIcon::isSystemTrayAvailable())
{
    // Qt's X11 layer announces a tray that appears or goes; other platforms have no such signal
    // and are asked each time instead.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native && QGuiApplication::platformName() == QLatin1String("xcb")) {
        connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(recheck()));
    }
}

SystemTrayAvailability::~SystemTrayAvailability() = default;

bool SystemTrayAvailability::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayAvailability::recheck()
{
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (available == m_available) {
        return;
    }
    m_available = available;
    emit availabilityChanged(available);
}
