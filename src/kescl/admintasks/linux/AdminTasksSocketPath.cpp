// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/AdminTasksSocketPath.h"

#include <QDir>
#include <QtGlobal>

namespace
{
constexpr const char* defaultSocketDir = "/run/taskwarden";
} // namespace

QString adminTasksSocketPath()
{
    QString dir = qEnvironmentVariable("TAV_ADMIN_SOCKET_DIR");
    if (dir.isEmpty()) {
        dir = QString::fromLatin1(defaultSocketDir);
    }
    return QDir::cleanPath(QDir(dir).absoluteFilePath(QString::fromLatin1(adminTasksSocketName)));
}
