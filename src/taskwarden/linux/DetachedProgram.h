// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "kescl/signature/linux/FileDescriptor.h"
#include "taskwarden/SealedCopyBudget.h"

class QSocketNotifier;
class QTimer;

/**
 * A program the service starts without waiting for it: a child in a session of its own, with its
 * standard channels on /dev/null, that lives on when the service ends. The service still learns
 * when it ends (ended), so that it counts against its user until then, and keeps what the program
 * uses (its sealed copy's share of memory) until then.
 */
class DetachedProgram : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetachedProgram)

public:
    /**
     * Starts a child that calls exec, which must be safe between fork and exec and returns only
     * when it failed, with errno set. Null when the program did not start.
     */
    static std::unique_ptr<DetachedProgram> launch(const std::function<void()>& exec);
    /**
     * Starts the program file at path with the arguments (argv[0] is path) and environment; it gets
     * the descriptors inherited under the same numbers.
     */
    static std::unique_ptr<DetachedProgram> launchFile(const QString& path, const QStringList& arguments,
        const QProcessEnvironment& environment, const std::vector<int>& inherited = {});

    /** Neither waits for the program nor ends it. */
    ~DetachedProgram() override;

    qint64 pid() const;
    bool hasEnded() const;
    /** Kept until the program has ended. */
    void holdUntilEnd(SealedCopyBudget::Reservation reservation);

signals:
    void ended();

private:
    explicit DetachedProgram(qint64 pid);
    void checkEnded();

    qint64 m_pid;
    bool m_ended = false;
    FileDescriptor m_pidFd;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_poll = nullptr;
    SealedCopyBudget::Reservation m_reservation;
};
