// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>
#include <QString>

/**
 * Messages between the programs of one desktop, named by a text: sent to every marked main window
 * and received by the windows that watch for them; plus the mark by which the main window
 * of the program can be found among windows of the same title. Main thread.
 */
class AbstractRegisteredWindowMessages : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractRegisteredWindowMessages)

public:
    using QObject::QObject;
    ~AbstractRegisteredWindowMessages() override;

    /** The layer for the desktop this process shows its windows on; null when there is none. */
    static std::unique_ptr<AbstractRegisteredWindowMessages> create();

    /** Whether a top-level window titled exactly title that carries the main-window mark exists. */
    virtual bool findMainWindow(const QString& title) = 0;
    /** Posts message, with both parameters 0, to every marked main window; false when not sent. */
    virtual bool broadcast(const QString& message) = 0;
    /**
     * Posts message, as broadcast does, to the marked main windows of the process processId
     * only; false when not sent. Other programs on the same desktop are left alone.
     */
    virtual bool postToProcess(const QString& message, qint64 processId) = 0;
    /** Gives the native window the main-window mark; false when it cannot be set. */
    virtual bool markMainWindow(quintptr window) = 0;
    /** Emits messageReceived whenever message reaches the native window of this process. */
    virtual bool watch(quintptr window, const QString& message) = 0;

signals:
    void messageReceived(const QString& message);
};
