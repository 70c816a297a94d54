// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>

#include <QString>

#include "kescl/signature/linux/FileDescriptor.h"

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
     * or cancelled is set meanwhile (checked between blocks, from any thread).
     */
    static std::unique_ptr<SealedProgramCopy> make(const QString& path, const std::atomic<bool>* cancelled = nullptr);

    int descriptor() const;
    /** The path that starts the copy, valid while this object lives. */
    QString executablePath() const;

private:
    explicit SealedProgramCopy(FileDescriptor fd);

    FileDescriptor m_fd;
};
