// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/QtAbstractComplexModule.h"

#include <QThread>

QtAbstractComplexModule::QtAbstractComplexModule(QObject* parent)
    : QtAbstractModule(parent)
{
}

void QtAbstractComplexModule::initialize(bool doInit)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "initialize", Qt::AutoConnection, Q_ARG(bool, doInit));
        return;
    }
    if (m_running) {
        return;
    }
    setInitializeRunning(true, doInit);
    initializeSelfBefore(doInit);
}

void QtAbstractComplexModule::initializeSelfBefore(bool init)
{
    onInitializeSelfBeforeFinished(init);
}

void QtAbstractComplexModule::initializeSelfAfter(bool init)
{
    onInitializeSelfAfterFinished(init);
}

void QtAbstractComplexModule::addModule(QtAbstractModule* module)
{
    m_modules.append(module);
    // Queued, so the parent reacts to a child's report from the event loop, never inside its emit.
    connect(module, &QtAbstractModule::initializeRunning, this, &QtAbstractComplexModule::onModuleInitializeRunning,
        Qt::QueuedConnection);
}

void QtAbstractComplexModule::clearModules()
{
    m_modules.clear();
    m_currentIndex = 0;
}

QtAbstractModule* QtAbstractComplexModule::currentModule() const
{
    return m_modules.value(m_currentIndex, nullptr);
}

int QtAbstractComplexModule::currentModuleIndex() const
{
    return m_currentIndex;
}

void QtAbstractComplexModule::onModuleInitializeRunning(bool running, bool initializing)
{
    QtAbstractModule* child = currentModule();
    // Only the child whose turn it is, during a run of this module, moves the run on: a stray
    // report (a child run by someone else, one that arrives after the run) would otherwise end
    // a run that never started or skip a child.
    if (running || !m_running || !child) {
        return;
    }
    if (sender() && sender() != child) {
        return;
    }
    if (initializing && child->initFailed(true)) {
        m_initFailed = true;
        m_errorDescription = child->errorDescription();
        finishRun(child, initializing);
        return;
    }
    if (child->needExit()) {
        m_needExit = true;
        finishRun(child, initializing);
        return;
    }
    const int next = initializing ? m_currentIndex + 1 : m_currentIndex - 1;
    if (next >= 0 && next < m_modules.size()) {
        m_currentIndex = next;
        m_modules.at(next)->initialize(initializing);
        return;
    }
    finishRun(child, initializing);
}

void QtAbstractComplexModule::onInitializeSelfBeforeFinished(bool init)
{
    QtAbstractModule* child = currentModule();
    if (!child) {
        initializeSelfAfter(init);
        return;
    }
    child->initialize(init);
}

void QtAbstractComplexModule::onInitializeSelfAfterFinished(bool init)
{
    setInitializeRunning(false, init);
}

void QtAbstractComplexModule::finishRun(const QtAbstractModule* child, bool initializing)
{
    if (child->needRestart()) {
        m_needRestart = true;
    }
    if (child->abortedByUser()) {
        m_abortedByUser = true;
    }
    initializeSelfAfter(initializing);
}
