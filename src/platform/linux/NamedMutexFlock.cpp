// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/NamedMutexFlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/UserRuntimeFolder.h"
#include "platform/sysio/linux/SystemCalls.h"

namespace
{
const QString kGlobalPrefix = QStringLiteral("Global\\");
constexpr int kOpenAttempts = 100;
} // namespace

NamedMutexFlock::NamedMutexFlock(int fd, bool owner, const QByteArray& path)
    : m_fd(fd)
    , m_owner(owner)
    , m_path(path)
{
}

NamedMutexFlock::~NamedMutexFlock()
{
    // The owner takes the file away while it still holds the lock, so no file is left behind in
    // a folder all users share. Whoever opened it meanwhile finds that out once it gets the lock.
    struct stat own = {};
    struct stat atPath = {};
    if (m_owner && ::fstat(m_fd, &own) == 0 && ::lstat(m_path.constData(), &atPath) == 0 && own.st_dev == atPath.st_dev
        && own.st_ino == atPath.st_ino) {
        ::unlink(m_path.constData());
    }
    // Closing the only descriptor of the open file releases its lock.
    ::close(m_fd);
}

std::unique_ptr<NamedMutexFlock> NamedMutexFlock::open(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    const QByteArray encoded = QFile::encodeName(path);
    // Each new try follows an owner that removed the file in between; that ends soon.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // Lock folders may be shared by every user: never follow a link planted there.
        const int fd = retryOnInterrupt(
            [&] { return ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); });
        if (fd < 0) {
            return nullptr;
        }
        struct stat info = {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            ::close(fd);
            return nullptr;
        }
        const bool owner = retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0;
        struct stat atPath = {};
        if (owner
            && (::lstat(encoded.constData(), &atPath) != 0 || atPath.st_dev != info.st_dev
                || atPath.st_ino != info.st_ino)) {
            // The lock of a file its owner has removed is no lock of the name.
            ::close(fd);
            continue;
        }
        return std::unique_ptr<NamedMutexFlock>(new NamedMutexFlock(fd, owner, encoded));
    }
    return nullptr;
}

QString NamedMutexFlock::lockFilePath(const QString& name)
{
    QString fileName = name;
    QString folder;
    if (fileName.startsWith(kGlobalPrefix)) {
        fileName.remove(0, kGlobalPrefix.size());
        folder = globalLockFolder();
    } else {
        folder = sessionLockFolder();
    }
    if (folder.isEmpty() || fileName.isEmpty()) {
        return {};
    }
    // A name is one file in the folder, whatever it contains.
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder + QLatin1Char('/') + fileName + QStringLiteral(".lock");
}

QString NamedMutexFlock::globalLockFolder()
{
    const QString overridden = qEnvironmentVariable("TAV_GLOBAL_LOCK_DIR");
    return overridden.isEmpty() ? QStringLiteral("/run/lock") : overridden;
}

QString NamedMutexFlock::sessionLockFolder()
{
    return UserRuntimeFolder::path();
}

bool NamedMutexFlock::isOwner() const
{
    return m_owner;
}

std::unique_ptr<AbstractNamedMutex> AbstractNamedMutex::create(const QString& name)
{
    return NamedMutexFlock::open(NamedMutexFlock::lockFilePath(name));
}
