// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/QtAppDelayedShutdownManager.h"

#include <QCoreApplication>

QtAppDelayedShutdownManager::QtAppDelayedShutdownManager(QObject* parent)
    : QObject(parent)
{
    // Runs as soon as the event loop processes events: a request made before that waits for it.
    QMetaObject::invokeMethod(this, "onEventLoopStarted", Qt::QueuedConnection);
}

int QtAppDelayedShutdownManager::exec()
{
    m_mainLoopEntered = true;
    // The call queued at construction may already have been spent by an earlier nested loop.
    QMetaObject::invokeMethod(this, "onEventLoopStarted", Qt::QueuedConnection);
    return QCoreApplication::exec();
}

QtAppDelayedShutdownManager::~QtAppDelayedShutdownManager() = default;

void QtAppDelayedShutdownManager::setPending(QObject* obj, bool pending)
{
    if (!obj) {
        return;
    }
    if (pending) {
        if (!m_pending.contains(obj)) {
            m_pending.insert(obj);
            connect(obj, &QObject::destroyed, this, &QtAppDelayedShutdownManager::onObjectDestroyed);
        }
        return;
    }
    if (!m_pending.contains(obj)) {
        return;
    }
    disconnect(obj, nullptr, this, nullptr);
    m_pending.remove(obj);
    quitIfDone();
}

bool QtAppDelayedShutdownManager::isShutdownAsked() const
{
    return m_shutdownAsked;
}

bool QtAppDelayedShutdownManager::isEventLoopStarted() const
{
    return m_loopStarted;
}

bool QtAppDelayedShutdownManager::isQuitDone() const
{
    return m_quitDone;
}

void QtAppDelayedShutdownManager::shutdownApp()
{
    if (m_shutdownAsked) {
        return;
    }
    m_shutdownAsked = true;
    // Receivers run now and may already take themselves off the pending set.
    emit shutdownRequested();
    quitIfDone();
}

void QtAppDelayedShutdownManager::onEventLoopStarted()
{
    // Quitting any other loop ends only that loop, and the main loop, when it starts, clears
    // the quit: the request has to wait for the main loop.
    if (!m_mainLoopEntered) {
        return;
    }
    m_loopStarted = true;
    quitIfDone();
}

void QtAppDelayedShutdownManager::onObjectDestroyed(QObject* obj)
{
    // The object is half gone: only its address is used, never its connections.
    if (m_pending.remove(obj)) {
        quitIfDone();
    }
}

void QtAppDelayedShutdownManager::quitIfDone()
{
    if (!m_shutdownAsked || m_quitDone || !m_loopStarted || !m_pending.isEmpty()) {
        return;
    }
    m_quitDone = true;
    QCoreApplication::quit();
}

void requestShutdown(const QSharedPointer<QtAppDelayedShutdownManager>& manager)
{
    if (manager) {
        QMetaObject::invokeMethod(manager.data(), "shutdownApp", Qt::QueuedConnection);
    }
}
