// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "client/updates/FakeModuleUpdateWorkers.h"
#include "client/updates/ModuleUpdateManagerCustomizer.h"

/**
 * A customizer that makes fake workers from plans queued per worker kind (a kind without a queued
 * plan gets a worker that succeeds). The test keeps a shared handle on the plans and the journal.
 */
class ScriptedModuleUpdateCustomizer : public ModuleUpdateManagerCustomizer
{
public:
    struct Script
    {
        std::mutex mutex;
        std::deque<WorkerPlan> checkers;
        std::deque<WorkerPlan> retrievers;
        std::deque<WorkerPlan> dataCheckers;
        std::deque<WorkerPlan> prerequisites;
        std::deque<WorkerPlan> installers;
        std::shared_ptr<UpdateJournal> journal = std::make_shared<UpdateJournal>();
        /** When set, retrievers "download" to this file and pipelines can be stored and restored. */
        QString installerFile;

        void push(std::deque<WorkerPlan> Script::*kind, WorkerPlan plan);
    };

    explicit ScriptedModuleUpdateCustomizer(std::shared_ptr<Script> script);

    bool autoCheckEnabled() override;
    std::unique_ptr<BaseModuleUpdateChecker> createChecker(qint32 initiator, qint32 initiatorId) override;
    std::unique_ptr<ModuleUpdateDataRetriever> createRetriever(const BaseModuleUpdateInfo* info) override;
    std::unique_ptr<ModuleUpdateDataChecker> createDataChecker(
        const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever) override;
    std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker> createPrerequisitesChecker() override;
    std::unique_ptr<ModuleUpdateDataInstaller> createInstaller(
        const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever) override;
    QString updateCheckUrl(qint32 initiator, qint32 initiatorId) override;

private:
    /** A fake made from the next plan of kind (a succeeding one when none is queued), or none. */
    template <typename Fake>
    std::unique_ptr<Fake> make(std::deque<WorkerPlan> Script::*kind);
    /** The next plan of kind (a succeeding one when none is queued). */
    WorkerPlan takePlan(std::deque<WorkerPlan> Script::*kind);

    std::shared_ptr<Script> m_script;
};
