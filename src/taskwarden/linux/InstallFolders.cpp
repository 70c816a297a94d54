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

template <typename Use>
void InstallFolders::forEachFolder(const QStringList& arguments, Use use)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Matches "/DIR" in any case, and then takes the next argument as the folder.
        if (argument.compare(kFolderOption, Qt::CaseInsensitive) == 0) {
            // A last /DIR without a folder names none the installer could use.
            if (i + 1 < arguments.size()) {
                // The pre-increment hands the folder's index to use and skips it, so a folder
                // literally spelled "/DIR" is not read again as an option.
                use(++i, 0);
            }
        } else if (argument.startsWith(kFolderOption + QLatin1Char('='), Qt::CaseInsensitive)) {
            // The prefix is the length of "/DIR=", so "/dir=/opt/app" yields the folder "/opt/app"
            // at this same index.
            use(i, kFolderOption.size() + 1);
        }
    }
}

QStringList InstallFolders::named(const QStringList& arguments)
{
    QStringList folders;
    QSet<QString> seen;
    forEachFolder(arguments, [&](int index, int prefix) {
        const QString folder = arguments.at(index).mid(prefix);
        // Texts are compared exactly, so "/opt/app" and "/opt/app/" count as two folders.
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    });
    return folders;
}

QStringList InstallFolders::handedOver(const QStringList& arguments) const
{
    QStringList handed = arguments;
    forEachFolder(arguments, [&](int index, int prefix) {
        // value() gives a null pointer for a folder that classify could not open, and that
        // argument is handed over unchanged.
        const auto opened = m_opened.value(arguments.at(index).mid(prefix));
        if (opened) {
            // The program's own view of the descriptor it inherits under the same number.
            handed[index] = arguments.at(index).left(prefix) + QStringLiteral("/proc/self/fd/%1").arg(opened->get());
        }
    });
    return handed;
}

std::vector<int> InstallFolders::descriptors() const
{
    std::vector<int> fds;
    // There is one descriptor for each distinct folder text, in the map's key order rather than
    // argument order.
    for (const auto& opened : m_opened) {
        fds.push_back(opened->get());
    }
    return fds;
}

QString InstallFolders::identity(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // A name that is empty or holds a NUL cannot be passed to open, so it gets no identity.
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
        // The shared pointer keeps the descriptor open for as long as any copy of the result holds
        // it.
        auto opened = std::make_shared<const FileDescriptor>(UserFileAccess::openFolder(folder, uid));
        const QString identity
            = opened->isValid() ? QString::fromStdString(ProgramFolderLockFile::identity(opened->get())) : QString();
        if (opened->isValid()) {
            found.m_opened.insert(folder, std::move(opened));
        } else {
            found.namesUnopened = true;
        }
        // An empty identity never matches, so a folder the sender cannot open also sets
        // namesElsewhere; one list can set both namesProgramFolder and namesElsewhere.
        if (!identity.isEmpty() && identity == programFolder) {
            found.namesProgramFolder = true;
        } else {
            found.namesElsewhere = true;
        }
    }
    return found;
}
