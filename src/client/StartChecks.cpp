// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/StartChecks.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextCodec>

#include "client/CcAppCore.h"
#include "client/settings/CcAppFolders.h"
#include "kescl/sql/SqlStoreFiles.h"
#include "platform/PrivateFiles.h"
#include "platform/StartEnvironment.h"

namespace
{
/**
 * Why the file cannot be kept in its folder; empty when it exists (the store and the settings cope
 * with one they may only read) or it and its folder can be made.
 */
QString unusableReason(const QString& file)
{
    if (QFileInfo::exists(file)) {
        return {};
    }
    errno = 0;
    if (PrivateFiles::makeFolder(QFileInfo(file).absolutePath()) && PrivateFiles::makeFile(file)) {
        return {};
    }
    const int error = errno;
    return QStringLiteral("cannot make %1 (%2): the home %3 is missing, read-only or not the user's")
        .arg(file, QString::fromLocal8Bit(std::strerror(error != 0 ? error : EACCES)), QDir::homePath());
}
} // namespace

QString StartChecks::problem()
{
    // Qt names files with texts: a path whose bytes its character set for file names cannot carry
    // would come back as another path, and the program would read and write beside the user's own.
    // That character set is Qt's own choice (UTF-8 here whatever the locale), so another locale
    // would not help: only another name does.
    const QString uncarried = StartEnvironment::uncarriedPath();
    if (!uncarried.isEmpty()) {
        return QStringLiteral("%1 is not valid in the character set the program names files in (%2), so it cannot "
                              "be used; rename or move it")
            .arg(uncarried, QString::fromLatin1(QTextCodec::codecForLocale()->name()));
    }
    // A home that cannot keep them would fail every store and every setting, one message each.
    QString reason = unusableReason(QSettings().fileName());
    if (reason.isEmpty()) {
        // The store is where a link in its place leads, also to a file that is not there yet.
        reason = unusableReason(SqlStoreFiles::resolvedPath(
            QDir(CcAppFolders().appDataDir()).filePath(QString::fromLatin1(CcAppCore::kDatabaseFileName))));
    }
    return reason;
}
