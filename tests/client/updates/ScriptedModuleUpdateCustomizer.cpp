// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ScriptedModuleUpdateCustomizer.h"

namespace
{
QString versionOf(const BaseModuleUpdateInfo* info)
{
    // "-" stands for a missing info, so journal lines read like "createRetriever -" when no
    // checker was restored.
    return info ? QString::fromStdString(info->version()) : QStringLiteral("-");
}
} // namespace

WorkerPlan ScriptedModuleUpdateCustomizer::takePlan(std::deque<WorkerPlan> Script::*kind)
{
    // The manager may call the create methods on its worker thread while the test is still pushing
    // plans, so taking one shares the script's mutex.
    std::lock_guard<std::mutex> lock(m_script->mutex);
    std::deque<WorkerPlan>& plans = (*m_script).*kind;
    WorkerPlan plan;
    // An empty queue leaves a default plan: made, succeeding, with an empty version, so a checker
    // made from it finds no update.
    if (!plans.empty()) {
        plan = std::move(plans.front());
        plans.pop_front();
    }
    return plan;
}

template <typename Fake>
std::unique_ptr<Fake> ScriptedModuleUpdateCustomizer::make(std::deque<WorkerPlan> Script::*kind)
{
    WorkerPlan plan = takePlan(kind);
    // A plan with made false is still used up; the manager gets no worker for that call, as from a
    // customizer that supplies none.
    if (!plan.made) {
        return nullptr;
    }
    // Every fake gets the script's one journal, so the test reads a single ordered record across
    // all workers.
    return std::make_unique<Fake>(std::move(plan), m_script->journal);
}

void ScriptedModuleUpdateCustomizer::Script::push(std::deque<WorkerPlan> Script::*kind, WorkerPlan plan)
{
    std::lock_guard<std::mutex> lock(mutex);
    (this->*kind).push_back(std::move(plan));
}

ScriptedModuleUpdateCustomizer::ScriptedModuleUpdateCustomizer(std::shared_ptr<Script> script)
    : m_script(std::move(script))
{
}

bool ScriptedModuleUpdateCustomizer::autoCheckEnabled()
{
    return true;
}

std::unique_ptr<BaseModuleUpdateChecker> ScriptedModuleUpdateCustomizer::createChecker(
    qint32 initiator, qint32 initiatorId)
{
    // The call is journaled before the plan is taken, so it shows even when the plan makes no
    // checker.
    m_script->journal->add(QStringLiteral("createChecker %1 %2").arg(initiator).arg(initiatorId));
    return make<FakeUpdateChecker>(&Script::checkers);
}

std::unique_ptr<ModuleUpdateDataRetriever> ScriptedModuleUpdateCustomizer::createRetriever(
    const BaseModuleUpdateInfo* info)
{
    m_script->journal->add(QStringLiteral("createRetriever ") + versionOf(info));
    // With no installer file set, a plain retriever is made; otherwise a file retriever, built
    // here by hand because make() passes only the plan and the journal.
    if (m_script->installerFile.isEmpty()) {
        return make<FakeUpdateRetriever>(&Script::retrievers);
    }
    WorkerPlan plan = takePlan(&Script::retrievers);
    if (!plan.made) {
        return nullptr;
    }
    return std::make_unique<FakeFileUpdateRetriever>(std::move(plan), m_script->journal, m_script->installerFile);
}

std::unique_ptr<ModuleUpdateDataChecker> ScriptedModuleUpdateCustomizer::createDataChecker(
    const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever)
{
    m_script->journal->add(QStringLiteral("createDataChecker %1 %2")
                               .arg(versionOf(info), retriever ? QStringLiteral("+") : QStringLiteral("-")));
    return make<FakeUpdateDataChecker>(&Script::dataCheckers);
}

std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker> ScriptedModuleUpdateCustomizer::createPrerequisitesChecker()
{
    m_script->journal->add(QStringLiteral("createPrerequisitesChecker"));
    return make<FakeUpdatePrerequisitesChecker>(&Script::prerequisites);
}

std::unique_ptr<ModuleUpdateDataInstaller> ScriptedModuleUpdateCustomizer::createInstaller(
    const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever)
{
    m_script->journal->add(QStringLiteral("createInstaller %1 %2")
                               .arg(versionOf(info), retriever ? QStringLiteral("+") : QStringLiteral("-")));
    return make<FakeUpdateInstaller>(&Script::installers);
}

QString ScriptedModuleUpdateCustomizer::updateCheckUrl(qint32 initiator, qint32 initiatorId)
{
    // Both initiator values are carried as query parameters, e.g. initiator=1&initiatorId=7.
    return QStringLiteral("https://updates.example/check?initiator=%1&initiatorId=%2").arg(initiator).arg(initiatorId);
}
