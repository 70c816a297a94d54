// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

#include "platform/AbstractProgramFolderLock.h"

/**
 * A program folder's lock as an flock on a descriptor of the folder itself, opened without
 * following a link. The descriptor is close-on-exec; passToProgram lets one program inherit it,
 * and with it the lock, which lasts until the last holder of the descriptor has closed it.
 */
class ProgramFolderLockFlock : public AbstractProgramFolderLock
{
public:
    ~ProgramFolderLockFlock() override;
    ProgramFolderLockFlock(const ProgramFolderLockFlock&) = delete;
    ProgramFolderLockFlock& operator=(const ProgramFolderLockFlock&) = delete;

    /** Opens folder; null when it is no folder (a link to one counts as none). */
    static std::unique_ptr<ProgramFolderLockFlock> open(const QString& folder);

    bool tryLock() override;
    bool isLocked() const override;
    void passToProgram() const override;

private:
    explicit ProgramFolderLockFlock(int fd);

    int m_fd = -1;
    bool m_locked = false;
};
