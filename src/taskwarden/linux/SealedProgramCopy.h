// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>

#include <QString>

#include "kescl/signature/linux/FileDescriptor.h"
#include "taskwarden/SealedCopyBudget.h"

/**
 * A private, sealed copy in memory of a program file that a client named: nobody can change it
 * once made, so the bytes whose signature was checked are the bytes that run. Started through
 * its descriptor (SealedProgramProcess), which only the started program inherits.
 */
class SealedProgramCopy
{
public:
    /**
     * Larger programs are refused before anything is read: the copy lives in memory. Real
     * installers, payload included, stay well below it.
     */
    static constexpr qint64 kMaxSize = 1024LL * 1024 * 1024;

    /**
     * Copies the regular file at path; null when it cannot be read, is too large, copying fails
     * or cancelled is set meanwhile (checked between blocks, from any thread). With the account's
     * user's rights when it says so (UserFileAccess). The copy's size is taken from account's
     * budget before anything is read. When the fault is the service's and not the program's (the
     * copy does not fit the budget, the service has no descriptor or memory left), null with
     * serviceFailure set to the reason.
     */
    static std::unique_ptr<SealedProgramCopy> make(const QString& path, const std::atomic<bool>* cancelled = nullptr,
        const SealedCopyAccount& account = {}, QByteArray* serviceFailure = nullptr);

    int descriptor() const;
    /** The copy's share of its budget, to be held until the program started from it has ended. */
    SealedCopyBudget::Reservation takeReservation();
    /** The path that starts the copy, valid while this object lives. */
    QString executablePath() const;

private:
    SealedProgramCopy(FileDescriptor fd, SealedCopyBudget::Reservation reservation);

    FileDescriptor m_fd;
    SealedCopyBudget::Reservation m_reservation;
};
