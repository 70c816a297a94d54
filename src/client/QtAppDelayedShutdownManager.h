// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QSet>
#include <QSharedPointer>

/**
 * The one way tavdesk ends its event loop: accepts the first shutdown request only and quits
 * once the loop runs and every object registered as pending is done or gone. Main thread.
 */
class QtAppDelayedShutdownManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppDelayedShutdownManager)

public:
    explicit QtAppDelayedShutdownManager(QObject* parent = nullptr);
    ~QtAppDelayedShutdownManager() override;

    /** Adds obj to (true) or removes it from (false) the objects the quit waits for. */
    void setPending(QObject* obj, bool pending);
    bool isShutdownAsked() const;
    /**
     * Runs the program's main event loop, the only loop that counts as started: a message box's
     * loop or a processEvents call before it does not, as quitting them would be lost.
     */
    int exec();
    /** Whether the main event loop has run since the manager was made. */
    bool isEventLoopStarted() const;
    bool isQuitDone() const;

signals:
    void shutdownRequested();

public slots:
    void shutdownApp();

protected slots:
    void onEventLoopStarted();
    void onObjectDestroyed(QObject* obj);

private:
    void quitIfDone();

    bool m_mainLoopEntered = false;
    bool m_loopStarted = false;
    bool m_shutdownAsked = false;
    bool m_quitDone = false;
    QSet<QObject*> m_pending;
};

/** Asks for shutdown from any thread; the request runs on the manager's thread. */
void requestShutdown(const QSharedPointer<QtAppDelayedShutdownManager>& manager);
