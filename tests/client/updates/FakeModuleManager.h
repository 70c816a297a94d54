// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <string>

#include <QObject>

#include "client/updates/ModuleManager.h"
#include "kescl/events/kesRaisesVaEvents.h"

/**
 * A module of the test process: reports kStateAboutToQuit once the application is about to quit,
 * as the program's own module does, and raises its state event then or when the test sets a state.
 */
class FakeModuleManager : public QObject, public ModuleManager, public kesRaisesVaEvents
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeModuleManager)

public:
    FakeModuleManager();

    qint32 moduleState() const override;
    bool requestModuleShutdown(qint32 mode) override;
    bool isReplaceableWhileRunning() const override;
    std::string version() const override;
    std::string name() const override;

    void setModuleState(qint32 state);

private slots:
    void onAppAboutToQuit();

private:
    std::atomic<qint32> m_state {kStateRunning};
};
