// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestIpcObjects.h"

#include <QDir>
#include <QProcess>

void TestIpcObjects::removeKeyedBy(const QString& folder)
{
    const QStringList keyFiles = QDir(folder).entryList({QStringLiteral("qipc_*")}, QDir::Files);
    if (keyFiles.isEmpty()) {
        return;
    }
    QStringList paths;
    for (const QString& name : keyFiles) {
        paths << QDir(folder).filePath(name);
    }
    QProcess stat;
    stat.start(QStringLiteral("stat"), QStringList {QStringLiteral("-c"), QStringLiteral("%d %i")} + paths);
    if (!stat.waitForFinished(10000)) {
        return;
    }
    QStringList removals;
    const QStringList lines = QString::fromLatin1(stat.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() != 2) {
            continue;
        }
        // Qt's kernel key: ftok of the file with the project id 'Q'.
        const quint32 key = (quint32('Q') << 24) | ((fields.at(0).toULongLong() & 0xffU) << 16)
            | (fields.at(1).toULongLong() & 0xffffU);
        const QString hex = QStringLiteral("0x%1").arg(key, 8, 16, QLatin1Char('0'));
        removals << QStringLiteral("-S") << hex << QStringLiteral("-M") << hex;
    }
    // Keys without such an object make ipcrm complain and go on with the rest.
    QProcess ipcrm;
    ipcrm.start(QStringLiteral("ipcrm"), removals);
    ipcrm.waitForFinished(10000);
}
