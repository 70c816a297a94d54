// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QVector>

#include "corelink/CorelinkExport.h"
#include "corelink/QtAbstractModule.h"

/**
 * A module made of child modules run one after another: forward to initialise, backward to
 * de-initialise, with work of its own before and after them. Children are not owned; their
 * reports always arrive through the event loop. Lives on one thread; initialize is re-posted there.
 */
class CORELINK_EXPORT QtAbstractComplexModule : public QtAbstractModule
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAbstractComplexModule)

public:
    explicit QtAbstractComplexModule(QObject* parent = nullptr);

public slots:
    void initialize(bool doInit) override;

protected:
    /** The module's own work before the children; calls onInitializeSelfBeforeFinished when done. */
    virtual void initializeSelfBefore(bool init);
    /** The module's own work after the children; calls onInitializeSelfAfterFinished when done. */
    virtual void initializeSelfAfter(bool init);

    void addModule(QtAbstractModule* module);
    void clearModules();
    QtAbstractModule* currentModule() const;
    int currentModuleIndex() const;

protected slots:
    /** A child's report. */
    virtual void onModuleInitializeRunning(bool running, bool initializing);
    void onInitializeSelfBeforeFinished(bool init);
    void onInitializeSelfAfterFinished(bool init);

private:
    void finishRun(const QtAbstractModule* child, bool initializing);

    QVector<QtAbstractModule*> m_modules;
    int m_currentIndex = 0;
};
