// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestSmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TestSmallFileSystem::TestSmallFileSystem(const QString& folder, int sizeKib)
    : m_folder(folder)
{
    // Mounted only when the folder exists or can be made and mount exits with 0, so the destructor
    // never unmounts a folder this object did not mount; sizeKib 1024 becomes the option
    // size=1024k.
    m_mounted = QDir().mkpath(folder)
        && QProcess::execute(QStringLiteral("mount"),
               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                   QStringLiteral("size=%1k").arg(sizeKib), QStringLiteral("tmpfs"), folder})
            == 0;
}

TestSmallFileSystem::~TestSmallFileSystem()
{
    if (m_mounted) {
        // Detached even while a program that failed its test still has files open in it.
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_folder});
    }
}

bool TestSmallFileSystem::isMounted() const
{
    return m_mounted;
}

bool TestSmallFileSystem::fill(const QString& fileName) const
{
    QFile filler(QDir(m_folder).filePath(fileName));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    // Zero blocks of 4096 bytes are written and each is flushed, so a full disk shows up in that
    // write instead of at close; the loop stops at the first short write or failed flush.
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Only a resource error counts as a full disk, so any other failure gives false; because of
    // Append, a file already there keeps its bytes.
    return filler.error() == QFileDevice::ResourceError;
}
