// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/ProcessUser.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

bool ProcessUser::runsWhollyAs(qint64 pid, quint32 uid)
{
    // Any failure (no such process, unreadable status, no Uid line, wrong field count) gives
    // false.
    if (pid <= 0) {
        return false;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    // "Uid:" then the real, effective, saved and file-system ids, separated by tabs.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Uid:")) {
            continue;
        }
        // For example, "Uid:\t1000\t1000\t1000\t1000" becomes "1000 1000 1000 1000" after mid(4)
        // and simplified(), which splits into four ids.
        const QByteArrayList ids = line.mid(4).simplified().split(' ');
        if (ids.size() != 4) {
            return false;
        }
        for (const QByteArray& id : ids) {
            bool ok = false;
            // Checking ok catches a field that is not a number, which toUInt would turn into 0 and
            // so match uid 0.
            if (id.toUInt(&ok) != uid || !ok) {
                return false;
            }
        }
        return true;
    }
    return false;
}
