// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>

/**
 * Tells when the system asks the program to end: the session or service manager at log-out, the
 * terminal's interrupt, a hang-up. Reports on the thread that made it, the main thread.
 */
class AbstractTerminationSignals : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractTerminationSignals)

public:
    using QObject::QObject;
    ~AbstractTerminationSignals() override;

    /** The layer of this system; from then on such a request no longer ends the process at once. */
    static std::unique_ptr<AbstractTerminationSignals> create();
    /**
     * Whether an end was asked for since the layer was made: for a wait of another thread, or of
     * the main thread before its event loop runs, which cannot see the report. Any thread.
     */
    static bool isRequested();

signals:
    /** An end was asked for; signal is the system's number of the request. */
    void terminationRequested(int signal);
};
