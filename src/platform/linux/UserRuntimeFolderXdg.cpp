// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "platform/UserRuntimeFolder.h"
#include "platform/sysio/linux/SystemCalls.h"

namespace
{
constexpr mode_t kFolderMode = 0700;

/** Why folder may not hold the user's runtime files; empty when it may. */
QString unsoundReason(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    const int fd
        = retryOnInterrupt([&] { return ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0) {
        const int error = errno;
        struct stat link = {};
        if (::lstat(native.constData(), &link) == 0) {
            return S_ISLNK(link.st_mode) ? QStringLiteral("it is a symbolic link")
                                         : QStringLiteral("it is not a folder");
        }
        return QString::fromLocal8Bit(std::strerror(error));
    }
    struct stat info = {};
    const bool statted = ::fstat(fd, &info) == 0;
    const int error = errno;
    ::close(fd);
    if (!statted) {
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("it belongs to user %1, not to this user (%2)").arg(info.st_uid).arg(::geteuid());
    }
    if ((info.st_mode & 0777) != kFolderMode) {
        return QStringLiteral("its mode is %1, not 0700").arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
    }
    return {};
}

/** Logs each message once, so a start that asks for the folder often says it once. */
void logOnce(const QString& message, QtMsgType type)
{
    static std::mutex guard;
    static QSet<QString> logged;
    const std::lock_guard<std::mutex> lock(guard);
    if (message.isEmpty() || logged.contains(message)) {
        return;
    }
    logged.insert(message);
    if (type == QtCriticalMsg) {
        qCritical("%s", qUtf8Printable(message));
    } else {
        qWarning("%s", qUtf8Printable(message));
    }
}
} // namespace

QString UserRuntimeFolder::path()
{
    QString error;
    QString notice;
    const QString folder = pick(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), &error, &notice);
    logOnce(notice, QtWarningMsg);
    logOnce(error, QtCriticalMsg);
    return folder;
}

QString UserRuntimeFolder::pick(
    const QString& sessionFolder, const QString& tempFolder, QString* error, QString* notice)
{
    if (!sessionFolder.isEmpty()) {
        const QString reason = QDir::isAbsolutePath(sessionFolder) ? unsoundReason(sessionFolder)
                                                                   : QStringLiteral("it is not an absolute path");
        if (reason.isEmpty()) {
            return sessionFolder;
        }
        if (notice) {
            *notice = QStringLiteral("XDG_RUNTIME_DIR \"%1\" is not used: %2.").arg(sessionFolder, reason);
        }
    }
    // The temporary folder is shared by every user: the stand-in is made private at once, and one
    // that someone else made first, or that does not stay private, is refused rather than used.
    const QString folder = QDir::cleanPath(tempFolder) + QLatin1Char('/') + fallbackName();
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), kFolderMode) == 0) {
        // The umask may have taken bits the owner needs.
        ::chmod(native.constData(), kFolderMode);
    } else if (errno != EEXIST) {
        if (error) {
            *error = QStringLiteral("The runtime folder \"%1\" cannot be made: %2.")
                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return {};
    }
    const QString reason = unsoundReason(folder);
    if (!reason.isEmpty()) {
        if (error) {
            *error = QStringLiteral("The runtime folder \"%1\" is refused: %2.").arg(folder, reason);
        }
        return {};
    }
    return folder;
}

QString UserRuntimeFolder::fallbackName()
{
    return QStringLiteral("tavora-runtime-%1").arg(::geteuid());
}
