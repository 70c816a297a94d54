// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/SealedProgramCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/sysio/linux/SystemCalls.h"
#include "taskwarden/linux/UserFileAccess.h"

SealedProgramCopy::SealedProgramCopy(FileDescriptor fd, SealedCopyBudget::Reservation reservation)
    : m_fd(std::move(fd))
    , m_reservation(std::move(reservation))
{
}

namespace
{
/** Whether a call failed for want of what the service itself holds, not because of the file. */
bool isShortage(int error)
{
    // EAGAIN: the service could not take on or give back the user's rights for the open.
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EAGAIN;
}

void setFailure(QByteArray* failure, const QByteArray& what, int error)
{
    if (failure) {
        *failure = what + ": " + QByteArray(std::strerror(error));
    }
}
} // namespace

std::unique_ptr<SealedProgramCopy> SealedProgramCopy::make(const QString& path, const std::atomic<bool>* cancelled,
    const SealedCopyAccount& account, QByteArray* serviceFailure)
{
    // Opened as its user would before its size counts for anything: the answer never tells
    // of a file the user could not read itself.
    errno = 0;
    const FileDescriptor source
        = UserFileAccess::openRegularFile(path, account.readAsUser ? account.uid : static_cast<quint32>(::geteuid()));
    const int openError = errno;
    if (!source.isValid() && isShortage(openError)) {
        setFailure(serviceFailure, QByteArrayLiteral("the service cannot open the program"), openError);
        return nullptr;
    }
    struct stat info = {};
    if (source.isValid() && ::fstat(source.get(), &info) != 0) {
        setFailure(serviceFailure, QByteArrayLiteral("the service cannot examine the program"), errno);
        return nullptr;
    }
    if (!source.isValid() || info.st_size <= 0 || info.st_size > kMaxSize) {
        return nullptr;
    }
    // Never more is read than what was set aside: the copy stops at the size seen here.
    SealedCopyBudget::Reservation reservation;
    if (account.budget) {
        reservation = account.budget->reserve(account.uid, info.st_size);
        if (!reservation.isValid()) {
            if (serviceFailure) {
                *serviceFailure
                    = QByteArrayLiteral("the sealed copies of programs would take more memory than allowed");
            }
            return nullptr;
        }
    }
    // The copy is named after the program, so that a process list shows what runs. Close-on-exec
    // here: only the program started from it gets it across exec.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName()).left(200);
    FileDescriptor copy(::memfd_create(name.isEmpty() ? "program" : name.constData(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!copy.isValid() || ::fchmod(copy.get(), 0500) != 0) {
        setFailure(serviceFailure, QByteArrayLiteral("the service cannot make the program's copy"), errno);
        return nullptr;
    }
    // Exactly the size seen when opened: a file that grows meanwhile is cut, one that shrinks
    // fails, so the copy never reads a device-like endless stream.
    const auto total = static_cast<std::size_t>(info.st_size);
    std::size_t copied = 0;
    char buffer[64 * 1024];
    while (copied < total) {
        if (cancelled && cancelled->load()) {
            return nullptr;
        }
        const std::size_t wanted = std::min(sizeof buffer, total - copied);
        const ssize_t got = ::read(source.get(), buffer, wanted);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // A file that shrank while it was read is the sender's doing, and no program to run; a
        // failed read or write of the copy is the service's own failure, never a verdict on it.
        if (got == 0) {
            return nullptr;
        }
        if (got < 0) {
            setFailure(serviceFailure, QByteArrayLiteral("the service cannot read the program"), errno);
            return nullptr;
        }
        if (!writeAll(copy.get(), buffer, static_cast<std::size_t>(got))) {
            setFailure(serviceFailure, QByteArrayLiteral("the service cannot make the program's copy"), errno);
            return nullptr;
        }
        copied += static_cast<std::size_t>(got);
    }
    if (::fcntl(copy.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        setFailure(serviceFailure, QByteArrayLiteral("the service cannot seal the program's copy"), errno);
        return nullptr;
    }
    return std::unique_ptr<SealedProgramCopy>(new SealedProgramCopy(std::move(copy), std::move(reservation)));
}

SealedCopyBudget::Reservation SealedProgramCopy::takeReservation()
{
    return std::move(m_reservation);
}

int SealedProgramCopy::descriptor() const
{
    return m_fd.get();
}

QString SealedProgramCopy::executablePath() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd.get());
}
