// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "client/updates/ModuleManager.h"
#include "kescl/events/kesRaisesVaEvents.h"

class CcAppFolders;

/**
 * The local UI files as a module of the program: named "local_ui", with the version of the copy in
 * use, read anew at each call. Never changes state nor shuts down; keeps no state, any thread.
 */
class LocalUiModuleManager : public QObject, public ModuleManager, public kesRaisesVaEvents
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalUiModuleManager)

public:
    explicit LocalUiModuleManager(const QSharedPointer<CcAppFolders>& folders, QObject* parent = nullptr);
    ~LocalUiModuleManager() override;

    qint32 moduleState() const override;
    bool requestModuleShutdown(qint32 mode) override;
    bool isReplaceableWhileRunning() const override;
    std::string version() const override;
    std::string name() const override;

private:
    QSharedPointer<CcAppFolders> m_folders;
};
