// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/settings/CcAppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace
{
// The same relative path is joined under both the per-user folder and the program's folder, so the
// two web UI copies share one layout.
const QString kOnlineUi = QStringLiteral("html_ui/online");
} // namespace

QString CcAppFolders::appDataDir() const
{
    // QStandardPaths returns empty text when the location cannot be determined; onlineUiDir then
    // yields a relative path.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CcAppFolders::onlineUiDir() const
{
    return QDir(appDataDir()).filePath(kOnlineUi);
}

QString CcAppFolders::appOnlineUiDir() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kOnlineUi);
}
