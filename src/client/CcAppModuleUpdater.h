// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>

#include "client/interfaces/AbstractCcAppModuleUpdater.h"

class CcAppCore;
class CcAppUpdatesManager;
class LocalUiModuleManager;
class QtAppModuleManager;
class QtAppUpdatesChecksManager;

/**
 * The program's module updates for the application object: the updates manager and its scheduled
 * checks, made at start and released at teardown. Main thread.
 */
class CcAppModuleUpdater : public AbstractCcAppModuleUpdater
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppModuleUpdater)

public:
    CcAppModuleUpdater(const QSharedPointer<CcAppCore>& core, const QSharedPointer<QtAppModuleManager>& programModule,
        const std::shared_ptr<LocalUiModuleManager>& localUiModule, QObject* parent = nullptr);
    /** The schedule goes first, so that no check starts while the pipelines are taken apart. */
    ~CcAppModuleUpdater() override;

    void installPendingUpdates(QStringList& modules) override;
    void giveUpPendingInstalls() override;

    QSharedPointer<CcAppUpdatesManager> updatesManager() const;
    QSharedPointer<QtAppUpdatesChecksManager> checksManager() const;

private:
    QSharedPointer<CcAppUpdatesManager> m_updatesManager;
    QSharedPointer<QtAppUpdatesChecksManager> m_checksManager;
};
