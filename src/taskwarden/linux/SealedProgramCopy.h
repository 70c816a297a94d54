// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

#include "kescl/signature/linux/FileDescriptor.h"

/**
 * A private, sealed copy in memory of a program file that a client named: nobody can change it
 * once made, so the bytes whose signature was checked are the bytes that run. Started through
 * its descriptor's path in /proc, which the starting process resolves before the descriptor
 * closes at exec.
 */
class SealedProgramCopy
{
public:
    /** Larger programs are not copied: the copy lives in memory. */
    static constexpr qint64 kMaxSize = 2047LL * 1024 * 1024;

    /** Copies the regular file at path; null when it cannot be read, is too large or copying fails. */
    static std::unique_ptr<SealedProgramCopy> make(const QString& path);

    int descriptor() const;
    /** The path that starts the copy, valid while this object lives. */
    QString executablePath() const;

private:
    explicit SealedProgramCopy(FileDescriptor fd);

    FileDescriptor m_fd;
};
