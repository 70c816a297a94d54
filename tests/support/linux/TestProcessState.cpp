// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/linux/TestProcessState.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

bool TestProcessState::isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The state follows the program's name, which is in parentheses and may hold any of them.
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    return nameEnd > 0 && line.size() > nameEnd + 2 && line.at(nameEnd + 2) != 'Z';
}

bool TestProcessState::isCollected(qint64 pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}
