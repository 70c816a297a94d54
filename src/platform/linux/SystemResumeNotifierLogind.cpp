// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/SystemResumeNotifierLogind.h"

#include <QDBusConnection>

namespace
{
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");
} // namespace

SystemResumeNotifierLogind::SystemResumeNotifierLogind(QObject* parent)
    : AbstractSystemResumeNotifier(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Matching on logind's name keeps other clients of the bus from faking a resume.
    m_listening
        = bus.isConnected() && bus.connect(kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));
}

SystemResumeNotifierLogind::~SystemResumeNotifierLogind()
{
    if (m_listening) {
        QDBusConnection::systemBus().disconnect(
            kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));
    }
}

bool SystemResumeNotifierLogind::isListening() const
{
    return m_listening;
}

void SystemResumeNotifierLogind::onPrepareForSleep(bool start)
{
    // true announces the way down; false comes once the system runs again.
    if (!start) {
        emit resumed();
    }
}

std::unique_ptr<AbstractSystemResumeNotifier> AbstractSystemResumeNotifier::create()
{
    return std::make_unique<SystemResumeNotifierLogind>();
}
