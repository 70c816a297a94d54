// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

QByteArray TestFiles::read(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // WriteOnly truncates any old content, and flush() makes sure buffered data left Qt before
    // success is reported.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

QStringList TestFiles::installedFiles(const QString& folder)
{
    QStringList files;
    // Only files are listed, so an empty folder leaves no trace here.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(folder).relativeFilePath(it.next());
        // The comparison is with the whole relative path, so only the top-level entries are
        // dropped: sub/.install-lock is still listed.
        if (file != QLatin1String(".install-lock") && file != QLatin1String(".install-status")) {
            files << file;
        }
    }
    files.sort();
    return files;
}

QStringList TestFiles::entriesBelow(const QString& root)
{
    QStringList entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << QDir(root).relativeFilePath(it.next());
    }
    entries.sort();
    return entries;
}

qint64 TestFiles::allocatedBytes(const QString& path)
{
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("--block-size=1"), path});
    if (!du.waitForFinished(30000) || du.exitCode() != 0) {
        return -1;
    }
    bool ok = false;
    // du prints the size, a tab, then the path, so "4096\t/x" gives 4096.
    const qint64 bytes = QString::fromUtf8(du.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toLongLong(&ok);
    return ok ? bytes : -1;
}

bool TestFiles::makeFifo(const QString& path)
{
    // execute() blocks and returns mkfifo's exit code, so any failure to run it gives false.
    return QProcess::execute(QStringLiteral("mkfifo"), {QStringLiteral("-m"), QStringLiteral("600"), path}) == 0;
}

bool TestFiles::isSpecialFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir() && !info.isSymLink();
}

bool TestFiles::isOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    // A folder must be exactly rwx------ and a file exactly rw-------, so a file with rwx------
    // fails.
    QFileDevice::Permissions expected = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (info.isDir()) {
        expected |= QFileDevice::ExeOwner;
    }
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with all drops Qt's separate user flags, which repeat the owner's bits for the
    // current user.
    return info.exists() && (info.permissions() & all) == expected;
}

QString TestFiles::socketFolderTemplate()
{
    // QDir::tempPath() follows TMPDIR, and QTemporaryDir replaces the X's.
    return QDir::tempPath() + QStringLiteral("/tav-XXXXXX");
}
