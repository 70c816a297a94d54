// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/linux/RevocationListCache.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "kescl/signature/linux/FileDescriptor.h"
#include "kescl/signature/linux/ResourceShortage.h"
#include "kescl/signature/linux/TrustedConfigFile.h"
#include "platform/PrivateFiles.h"

namespace
{
constexpr const char* kSystemFolder = "/var/cache/brenmark/crl";
} // namespace

RevocationListCache::RevocationListCache(const QString& folder)
    : m_folder(folder)
{
}

QString RevocationListCache::defaultFolder()
{
    // A variable that is set but empty falls through to the defaults below.
    const QString overridden = qEnvironmentVariable("TAV_CRL_CACHE_FOLDER");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    // The effective user, the same one that isPrivateFolder compares the folder's owner with.
    if (::geteuid() == 0) {
        return QString::fromLatin1(kSystemFolder);
    }
    const QString userCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no writable cache location the folder is empty, and then load returns nothing and store
    // returns false.
    return userCache.isEmpty() ? QString() : userCache + QStringLiteral("/tavora/crl");
}

QString RevocationListCache::folder() const
{
    return m_folder;
}

QByteArray RevocationListCache::load(const QString& url) const
{
    QByteArray bytes;
    // The folder is checked before the entry, so an entry in a folder that is not private is never
    // read; readTrustedConfigFile also refuses an entry that is not a regular file, is over
    // kMaxEntrySize, or is writable by group or others.
    if (!isPrivateFolder() || !readTrustedConfigFile(entryPath(url), kMaxEntrySize, bytes)) {
        return {};
    }
    return bytes;
}

bool RevocationListCache::store(const QString& url, const QByteArray& bytes) const
{
    // Bytes over kMaxEntrySize are refused here, so every stored entry stays one that load will
    // read.
    if (m_folder.isEmpty() || bytes.size() > kMaxEntrySize) {
        return false;
    }
    // Only a folder this user makes, or one already private, holds entries.
    if (!QFileInfo::exists(m_folder) && !PrivateFiles::makeFolder(m_folder)) {
        return false;
    }
    if (!isPrivateFolder()) {
        return false;
    }
    // QSaveFile writes a temporary file and renames it over the entry on commit; its permissions
    // are owner-only before that rename.
    QSaveFile file(entryPath(url));
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
}

bool RevocationListCache::isPrivateFolder() const
{
    if (m_folder.isEmpty()) {
        return false;
    }
    const FileDescriptor fd(
        ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) {
        ResourceShortage::note(errno);
    }
    struct stat info = {};
    // Private means owned by the effective user with no group or other bits at all: 0700 passes,
    // 0750 fails.
    return fd.isValid() && ::fstat(fd.get(), &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString RevocationListCache::entryPath(const QString& url) const
{
    // The hex SHA-256 of the address is 64 characters, so each address, whatever characters it
    // holds, becomes one flat file name in the folder.
    const QByteArray name = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".crl"));
}
