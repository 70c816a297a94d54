// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestReadOnlyMount.h"

#include <QFileInfo>
#include <QProcess>

namespace
{
constexpr int kCommandWaitMs = 30000;
} // namespace

TestReadOnlyMount::TestReadOnlyMount(const QString& folder)
    : m_folder(QFileInfo(folder).canonicalFilePath())
{
    if (m_folder.isEmpty()) {
        m_error = QStringLiteral("%1 does not exist").arg(folder);
        return;
    }
    m_mounted = run({QStringLiteral("--bind"), m_folder, m_folder});
    // A bind mount takes the read-only flag only when it is mounted again.
    m_readOnly = m_mounted && run({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_folder});
}

TestReadOnlyMount::~TestReadOnlyMount()
{
    unmount();
}

bool TestReadOnlyMount::isValid() const
{
    return m_readOnly;
}

QString TestReadOnlyMount::errorString() const
{
    return m_error;
}

bool TestReadOnlyMount::unmount()
{
    if (!m_mounted) {
        return true;
    }
    QProcess umount;
    // Detached even while a program that failed its test still has files open in it.
    umount.start(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_folder});
    if (umount.waitForFinished(kCommandWaitMs) && umount.exitStatus() == QProcess::NormalExit
        && umount.exitCode() == 0) {
        m_mounted = false;
        m_readOnly = false;
    }
    return !m_mounted;
}

bool TestReadOnlyMount::run(const QStringList& arguments)
{
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    mount.start(QStringLiteral("mount"), arguments);
    if (!mount.waitForFinished(kCommandWaitMs) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
        m_error = QStringLiteral("mount %1: %2")
                      .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(mount.readAll()).trimmed());
        return false;
    }
    return true;
}
