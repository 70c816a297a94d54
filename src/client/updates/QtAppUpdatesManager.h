// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "client/updates/ModuleUpdaterSetup.h"

class AbstractClock;
class AbstractQtAppUpdateManagersPersistStatesManager;
class AbstractQtAppUpdatePersistStatesManager;
class AsyncModuleUpdateManager;
class BaseModuleUpdateManager;
class ModuleUpdaterCore;
class QTimer;

/**
 * Keeps one update pipeline per registered module and reacts to their outcomes: carries a
 * scheduled update from check to restart request, marks failed installs for one retry at the next
 * start and stamps the check times. Watches the pipelines with a 300 ms timer; main thread.
 */
class QtAppUpdatesManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppUpdatesManager)

public:
    /** How often the pipelines are looked at. */
    static constexpr int kReactionIntervalMs = 300;

    /** Without a clock the system's wall clock stamps the check times. */
    QtAppUpdatesManager(std::shared_ptr<AbstractQtAppUpdatePersistStatesManager> checkTimesStore,
        std::shared_ptr<AbstractQtAppUpdateManagersPersistStatesManager> managersStore, QObject* parent = nullptr,
        std::shared_ptr<AbstractClock> clock = {});
    /** Stops watching first, aborts what runs, then ends each pipeline's worker thread. */
    ~QtAppUpdatesManager() override;

    /** Registers a module and brings back its stored pipeline; replaces a module of the same name. */
    void addModule(ModuleUpdaterSetup setup);
    /**
     * Retries, once, each install that failed at an earlier run and waits for the retries, but
     * not for another installer they wait for: such a retry goes on behind the start. modules
     * receives the names of those whose install now waits for the program to quit.
     */
    void installPendingUpdates(QStringList& modules);
    /**
     * Waits, serving the main thread's events, until no pipeline runs or has work queued, or its
     * install waits for another installer, or the wait is given up.
     */
    void waitAllIdle();
    /** Ends a running installPendingUpdates at once, its retries aborted (the program is asked to end). */
    void giveUpPendingInstalls();

    QStringList moduleNames() const;
    /** The named module's pipeline; null for a name not registered. */
    AsyncModuleUpdateManager* moduleUpdateManager(const QString& name) const;
    std::shared_ptr<AbstractQtAppUpdatePersistStatesManager> checkTimesStore() const;
    /**
     * When the module's last check started: the stored time, or a later one of this run that the
     * store could not keep; invalid when it was never checked.
     */
    QDateTime lastCheckTime(const QString& name) const;

signals:
    void updateManagerStateChanged(const QString& moduleName);

public slots:
    /** Aborts every pipeline that is running. */
    void abortAll();
    /** Looks at every pipeline and reacts to those that changed since the last look. */
    void onTimer();

private:
    struct ModuleEntry;

    void onModuleStateChanged(const QString& name);
    void markFailedInstall(const QString& name, ModuleEntry& entry, qint32 stage, qint32 state);
    void advance(BaseModuleUpdateManager* manager, ModuleEntry& entry, qint32 stage, qint32 state);

    bool m_autoAdvance = true;
    bool m_autoRestart = true;
    QMap<QString, std::shared_ptr<ModuleEntry>> m_modules;
    std::shared_ptr<AbstractQtAppUpdatePersistStatesManager> m_checkTimesStore;
    std::shared_ptr<AbstractQtAppUpdateManagersPersistStatesManager> m_managersStore;
    std::shared_ptr<AbstractClock> m_clock;
    bool m_busy = false;
    bool m_givenUp = false;
    QTimer* m_timer = nullptr;
};
