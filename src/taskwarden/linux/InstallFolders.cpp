// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/InstallFolders.h"

#include <fcntl.h>

#include <QFile>
#include <QSet>

#include "platform/folderlock/linux/ProgramFolderLockFile.h"
#include "taskwarden/linux/UserFileAccess.h"

namespace
{
const QString kFolderOption = QStringLiteral("/DIR");
} // namespace

QStringList InstallFolders::named(const QStringList& arguments)
{
    QStringList folders;
    QSet<QString> seen;
    const auto add = [&](const QString& folder) {
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.compare(kFolderOption, Qt::CaseInsensitive) == 0) {
            // A last /DIR without a folder names none the installer could use.
            if (i + 1 < arguments.size()) {
                add(arguments.at(++i));
            }
        } else if (argument.startsWith(kFolderOption + QLatin1Char('='), Qt::CaseInsensitive)) {
            add(argument.mid(kFolderOption.size() + 1));
        }
    }
    return folders;
}

QString InstallFolders::identity(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0')) {
        return QString();
    }
    const FileDescriptor folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.isValid() ? QString::fromStdString(ProgramFolderLockFile::identity(folder.get())) : QString();
}

InstallFolders InstallFolders::classify(const QStringList& folders, quint32 uid, const QString& programFolder)
{
    InstallFolders found;
    for (const QString& folder : folders) {
        const FileDescriptor opened = UserFileAccess::openFolder(folder, uid);
        const QString identity
            = opened.isValid() ? QString::fromStdString(ProgramFolderLockFile::identity(opened.get())) : QString();
        if (!identity.isEmpty() && identity == programFolder) {
            found.namesProgramFolder = true;
        } else {
            found.namesElsewhere = true;
        }
    }
    return found;
}
