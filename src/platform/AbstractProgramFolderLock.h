// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QProcessEnvironment>
#include <QString>

/**
 * The lock that lets one installer at a time work in a program folder, honoured by every process
 * that starts or is an installer, across their restarts. It lives in a file of the folder that
 * only the folder's owner can open. A program started under it (LockHoldingProcess) runs beside a
 * keeper that holds the lock for exactly as long as the program runs, even when its starter is
 * gone, and records how the program ended in a status file everyone may read. Any thread; one
 * thread per object.
 */
class AbstractProgramFolderLock
{
public:
    /** The environment variable that tells a program which folder's lock its keeper holds for it. */
    static constexpr char kEnvironmentName[] = "TAV_PROGRAM_FOLDER_LOCK";

    /** The last install run under the lock of a folder, as its keeper recorded it. */
    struct LastInstall
    {
        enum class State
        {
            None,
            Running,
            Exited,
            Signalled,
        };
        /** Counts up with every install; 0 when none was ever recorded. */
        quint64 serial = 0;
        State state = State::None;
        qint64 keeperPid = 0;
        /** When the keeper started (clock ticks after boot); 0 when the record does not say. */
        quint64 keeperStart = 0;
        /** The exit code, or the signal that ended the program. */
        int value = 0;
        /** The program as its starter named it. */
        QString program;
    };

    virtual ~AbstractProgramFolderLock();

    /** The lock of folder, not taken yet; null when the folder cannot be opened. */
    static std::unique_ptr<AbstractProgramFolderLock> create(const QString& folder);
    /** The last install recorded in folder; readable by every user. */
    static LastInstall lastInstall(const QString& folder);
    /** Whether the keeper of a running install is still there: its process id, started when it did. */
    static bool isKeeperAlive(const LastInstall& install);

    /** Takes the lock; false while someone else holds it or it cannot be taken. */
    virtual bool tryLock() = 0;
    /**
     * Why the last tryLock failed when the lock can never be taken here (a lock file that is not a
     * private file of the folder's owner, a folder others can change); empty while it is only held.
     */
    virtual QString unusableReason() const = 0;
    /** Whether this object holds the lock. */
    virtual bool isLocked() const = 0;
    /**
     * Before a program is started under the held lock, in its starter: what its keeper records,
     * and the environment the program gets (an empty one stands for the starter's own).
     */
    virtual void prepareKeeper(const QString& program, const QProcessEnvironment& environment) = 0;
    /**
     * In a child between its start and its program: makes the child the program's keeper, and
     * returns in a new child that goes on to become the program. The keeper passes the program's
     * end on as its own; killed itself, it takes the program with it. Nothing happens unless the lock is held and
     * prepared. Async-signal-safe.
     */
    virtual void keepForProgram() const = 0;
};
