// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/QtAbstractModule.h"

QtAbstractModule::QtAbstractModule(QObject* parent)
    : QObject(parent)
{
}

bool QtAbstractModule::initFailed(bool forInit) const
{
    return forInit ? m_initFailed : m_deinitFailed;
}

QString QtAbstractModule::errorDescription() const
{
    return m_errorDescription;
}

bool QtAbstractModule::needExit() const
{
    return m_needExit;
}

bool QtAbstractModule::needRestart() const
{
    return m_needRestart;
}

bool QtAbstractModule::abortedByUser() const
{
    return m_abortedByUser;
}

void QtAbstractModule::setInitializeRunning(bool running, bool initializing)
{
    // A repeated value returns before anything changes, so setting false twice after a run emits
    // only once, and a parent waiting on this module's report moves its own run on only once.
    if (running == m_running) {
        return;
    }
    m_running = running;
    emit initializeRunning(running, initializing);
}
