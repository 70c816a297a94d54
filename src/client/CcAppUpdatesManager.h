// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>

#include "client/updates/QtAppUpdatesManager.h"

class CcAppCore;
class LocalUiModuleManager;
class QtAppModuleManager;

/**
 * The program's updates manager: keeps its update state in the program's database and registers
 * the program itself for updates from the service. Made once at start; main thread.
 */
class CcAppUpdatesManager : public QtAppUpdatesManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppUpdatesManager)

public:
    /** The local UI module is never updated: it is released unused. */
    CcAppUpdatesManager(const QSharedPointer<CcAppCore>& core, const std::shared_ptr<ModuleManager>& programModule,
        const std::shared_ptr<LocalUiModuleManager>& localUiModule, QObject* parent = nullptr);
    ~CcAppUpdatesManager() override;

private:
    void setupWholeAppModule(const std::shared_ptr<ModuleManager>& programModule);

    QSharedPointer<CcAppCore> m_core;
};
