// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/UpdateFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include "platform/PrivateFiles.h"

QString updatesTempFolder()
{
    // Installers that another user could replace between their check and their start must not
    // sit in the shared temporary folder itself.
    return PrivateFiles::userTempFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

QString updatesDataFolder(const QString& moduleName)
{
    const QString temp = updatesTempFolder();
    if (temp.isEmpty()) {
        return {};
    }
    return QDir(QDir(temp).filePath(QString::fromLatin1(kUpdatesDataFolderName))).filePath(moduleName);
}

bool isAppDirWritable(const QString& folder)
{
    const QString name = QUuid::createUuid().toString();
    QFile probe(QDir(folder).filePath(name));
    // NewOnly: a file of that name that exists already is someone else's and stays untouched.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    probe.close();
    return QDir(folder).remove(name);
}
