// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

#include "client/updates/ModuleManager.h"
#include "kescl/events/kesRaisesVaEvents.h"

/**
 * The program itself as an updatable module: state 1 from the application's aboutToQuit on, and a
 * shutdown request turned into shutdownRequested. Made by the core services; main thread.
 */
class QtAppModuleManager : public QObject, public ModuleManager, public kesRaisesVaEvents
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppModuleManager)

public:
    QtAppModuleManager(const QString& name, const QString& version, QObject* parent = nullptr);
    ~QtAppModuleManager() override;

    qint32 moduleState() const override;
    /** Emits shutdownRequested, with restart for kShutdownAndRestart; always accepted. */
    bool requestModuleShutdown(qint32 mode) override;
    /** False: the program is replaced only by a restart. */
    bool isReplaceableWhileRunning() const override;
    std::string version() const override;
    std::string name() const override;

signals:
    void shutdownRequested(bool restart);

public slots:
    void onAppAboutToQuit();

private:
    QString m_name;
    QString m_version;
    qint32 m_moduleState = kStateRunning;
};
