// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "platform/AbstractProgramFolderLock.h"
#include "platform/linux/EncodedEnvironment.h"

/**
 * A program folder's lock as an flock on the file ".install-lock" in the folder, made mode 0600
 * without following a link, so that only the folder's owner (and the superuser) can open it; a
 * folder that others may write has no usable lock. The keeper records each install in
 * ".install-status" (mode 0644) of the same folder, written anew and renamed into place.
 */
class ProgramFolderLockFlock : public AbstractProgramFolderLock
{
public:
    static constexpr char kLockFileName[] = ".install-lock";
    static constexpr char kStatusFileName[] = ".install-status";

    ~ProgramFolderLockFlock() override;
    ProgramFolderLockFlock(const ProgramFolderLockFlock&) = delete;
    ProgramFolderLockFlock& operator=(const ProgramFolderLockFlock&) = delete;

    /** Opens folder; null when it is no folder (a link to one counts as none). */
    static std::unique_ptr<ProgramFolderLockFlock> open(const QString& folder);
    /** The record of the status file read through the open folder descriptor folderFd. */
    static LastInstall readStatus(int folderFd);

    bool tryLock() override;
    bool isLocked() const override;
    void prepareKeeper(const QString& program, const QProcessEnvironment& environment) override;
    void keepForProgram() const override;

private:
    ProgramFolderLockFlock(int folderFd, QString folder);
    /** Opens the lock file, made when missing; -1 when it is not one only the folder's owner can open. */
    int openLockFile() const;
    /** Writes the status record anew and renames it into place. Async-signal-safe. */
    void writeStatus(const char* state, long pid, long value) const;
    /** Closes every descriptor but the lock's and the folder's. Async-signal-safe. */
    void closeOtherDescriptors() const;

    int m_folderFd = -1;
    int m_lockFd = -1;
    bool m_locked = false;
    QString m_folder;
    // Prepared by prepareKeeper, read by the keeper, which may not allocate.
    bool m_prepared = false;
    QByteArray m_serialText;
    QByteArray m_programText;
    EncodedEnvironment m_environment;
};
