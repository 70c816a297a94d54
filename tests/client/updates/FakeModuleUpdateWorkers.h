// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QStringList>

#include "client/updates/BaseModuleUpdateChecker.h"
#include "client/updates/BaseModuleUpdateInfo.h"
#include "client/updates/ModuleUpdateDataChecker.h"
#include "client/updates/ModuleUpdateDataInstaller.h"
#include "client/updates/ModuleUpdateDataRetriever.h"
#include "client/updates/ModuleUpdateInstallPrerequisitesChecker.h"
#include "client/updates/QtAppModuleUpdateDataRetriever.h"

/** What the fakes did, in order, from whatever thread they ran on; shared by the fakes and the test. */
class UpdateJournal
{
public:
    void add(const QString& entry);
    QStringList entries() const;
    bool contains(const QString& entry) const;

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

/**
 * How one scripted worker behaves: whether the customizer makes it at all, what its blocking call
 * answers, the version a checker offers (empty: no update), what runs inside the blocking call and
 * what an abort of its progress does.
 */
struct WorkerPlan
{
    bool made = true;
    bool result = true;
    std::string version;
    std::function<void()> during;
    std::function<void()> onAbort;
    /** An installer's answer to whether it waits for another installer. */
    bool waitsForOther = false;
};

/** A progress whose abort is counted and may release a blocked fake. */
class FakeUpdateProgress : public ModuleUpdateProgress
{
public:
    quint64 maximum() const override;
    quint64 value() const override;
    bool abort() override;

    std::atomic<int> aborts {0};
    std::function<void()> onAbort;
};

/** Fakes of the five worker kinds: each runs its plan and writes what happened to the journal. */
class FakeUpdateChecker : public BaseModuleUpdateChecker
{
public:
    FakeUpdateChecker(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal);
    ~FakeUpdateChecker() override;

    ModuleUpdateProgress* progress() override;
    std::string errorText() const override;
    bool check() override;
    bool isUpdateAvailable() const override;
    const BaseModuleUpdateInfo* updateInfo() const override;
    void setUpdateInfo(std::unique_ptr<BaseModuleUpdateInfo> info) override;
    bool sameVersion(const BaseModuleUpdateInfo* a, const BaseModuleUpdateInfo* b) const override;

private:
    WorkerPlan m_plan;
    std::shared_ptr<UpdateJournal> m_journal;
    FakeUpdateProgress m_progress;
    std::unique_ptr<BaseModuleUpdateInfo> m_info;
    std::atomic<bool> m_checked {false};
};

class FakeUpdateRetriever : public ModuleUpdateDataRetriever
{
public:
    FakeUpdateRetriever(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal);
    ~FakeUpdateRetriever() override;

    ModuleUpdateProgress* progress() override;
    std::string errorText() const override;
    bool retrieve() override;
    std::shared_ptr<DataProvider> dataProvider() const override;

    FakeUpdateProgress& fakeProgress();

private:
    WorkerPlan m_plan;
    std::shared_ptr<UpdateJournal> m_journal;
    FakeUpdateProgress m_progress;
};

/**
 * A retriever whose download puts the installer at a known path, so that the program's serializer
 * can store the pipeline and bring it back; the file is the test's to make.
 */
class FakeFileUpdateRetriever : public QtAppModuleUpdateDataRetriever
{
public:
    FakeFileUpdateRetriever(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal, const QString& path);
    ~FakeFileUpdateRetriever() override;

    bool retrieve() override;

private:
    WorkerPlan m_plan;
    std::shared_ptr<UpdateJournal> m_journal;
    QString m_path;
};

class FakeUpdateDataChecker : public ModuleUpdateDataChecker
{
public:
    FakeUpdateDataChecker(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal);

    std::string errorText() const override;
    bool check() override;

private:
    WorkerPlan m_plan;
    std::shared_ptr<UpdateJournal> m_journal;
};

class FakeUpdatePrerequisitesChecker : public ModuleUpdateInstallPrerequisitesChecker
{
public:
    FakeUpdatePrerequisitesChecker(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal);

    bool check() override;
    qint32 isDeferred() const override;
    void setModuleState(qint32 moduleState) override;

private:
    WorkerPlan m_plan;
    std::shared_ptr<UpdateJournal> m_journal;
    std::atomic<qint32> m_deferred {0};
};

class FakeUpdateInstaller : public ModuleUpdateDataInstaller
{
public:
    FakeUpdateInstaller(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal);

    ModuleUpdateProgress* progress() override;
    std::string errorText() const override;
    bool install() override;
    bool installerQuery() const override;
    bool isWaitingForOtherInstaller() const override;

private:
    WorkerPlan m_plan;
    std::shared_ptr<UpdateJournal> m_journal;
    FakeUpdateProgress m_progress;
};
