// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/AbstractNamedMutex.h"

/**
 * A named mutex as an flock on a lock file of the user's own: in the session's runtime folder, or
 * for "Global\" names in the machine's lock folder. The file is opened close-on-exec, so a started
 * program never keeps the lock of its parent, and its owner removes it when it lets go.
 */
class NamedMutexFlock : public AbstractNamedMutex
{
public:
    ~NamedMutexFlock() override;
    NamedMutexFlock(const NamedMutexFlock&) = delete;
    NamedMutexFlock& operator=(const NamedMutexFlock&) = delete;

    /** Opens or creates the lock file and tries to take its lock; null when the file is unusable. */
    static std::unique_ptr<NamedMutexFlock> open(const QString& path);
    /** The lock file that stands for the mutex called name. */
    static QString lockFilePath(const QString& name);
    /** The machine-wide lock folder; TAV_GLOBAL_LOCK_DIR moves it for tests. */
    static QString globalLockFolder();
    /** The session's lock folder: the runtime folder. */
    static QString sessionLockFolder();

    bool isOwner() const override;

private:
    NamedMutexFlock(int fd, bool owner, const QByteArray& path);

    int m_fd = -1;
    bool m_owner = false;
    QByteArray m_path;
};
