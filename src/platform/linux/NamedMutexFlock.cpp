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
} // namespace

NamedMutexFlock::NamedMutexFlock(int fd, bool owner)
    : m_fd(fd)
    , m_owner(owner)
{
}

NamedMutexFlock::~NamedMutexFlock()
{
    // Closing the only descriptor of the open file releases its lock.
    ::close(m_fd);
}

std::unique_ptr<NamedMutexFlock> NamedMutexFlock::open(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    const QByteArray encoded = QFile::encodeName(path);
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
    const int result = retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    return std::unique_ptr<NamedMutexFlock>(new NamedMutexFlock(fd, result == 0));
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
