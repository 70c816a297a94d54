// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

#include "corelink/CorelinkExport.h"

/**
 * A unit of work that is initialised and de-initialised asynchronously and reports how it went
 * through its flags once initializeRunning(false, ...) has been emitted. Lives on one thread.
 */
class CORELINK_EXPORT QtAbstractModule : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAbstractModule)

public:
    explicit QtAbstractModule(QObject* parent = nullptr);

    /** The flag of that direction: true for initialisation, false for de-initialisation. */
    bool initFailed(bool forInit) const;
    QString errorDescription() const;
    bool needExit() const;
    bool needRestart() const;
    bool abortedByUser() const;

signals:
    void initializeRunning(bool running, bool initializing);

public slots:
    /** Starts a run: true initialises, false de-initialises. */
    virtual void initialize(bool doInit) = 0;

protected:
    /** Stores and announces a change of the running flag; a repeat of the stored value does nothing. */
    void setInitializeRunning(bool running, bool initializing);

    bool m_initFailed = false;
    bool m_deinitFailed = false;
    bool m_needExit = false;
    bool m_abortedByUser = false;
    bool m_needRestart = false;
    bool m_running = false;
    QString m_errorDescription;
};
