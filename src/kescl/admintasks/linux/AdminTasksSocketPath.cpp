// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/AdminTasksSocketPath.h"

#include <QDir>
#include <QtGlobal>

namespace
{
constexpr const char* kDefaultSocketDir = "/run/taskwarden";
} // namespace

QString adminTasksSocketPath()
{
    QString dir = qEnvironmentVariable("TAV_ADMIN_SOCKET_DIR");
    if (dir.isEmpty()) {
        dir = QString::fromLatin1(kDefaultSocketDir);
    }
    return QDir::cleanPath(QDir(dir).absoluteFilePath(QString::fromLatin1(kAdminTasksSocketName)));
}
