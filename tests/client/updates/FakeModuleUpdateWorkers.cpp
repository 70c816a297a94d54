// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/FakeModuleUpdateWorkers.h"

#include <QCoreApplication>
#include <QThread>

#include "client/updates/ModuleUpdateInfo.h"
#include "kescl/data/qt/DataProvider.h"

namespace
{
// "main" or "worker": which thread ran a blocking call.
QString threadName()
{
    // Any thread other than the application's counts as "worker", so journal lines read like
    // "check on main" or "check on worker".
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? QStringLiteral("main")
                                                                              : QStringLiteral("worker");
}

void runDuring(const WorkerPlan& plan)
{
    // A plan need not script a blocking step; calling an empty std::function would throw
    // std::bad_function_call, so it is tested first.
    if (plan.during) {
        plan.during();
    }
}
} // namespace

void UpdateJournal::add(const QString& entry)
{
    // Fakes add entries from the update worker thread while the test reads them from its own, so
    // each access takes the mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.append(entry);
}

QStringList UpdateJournal::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The list is copied under the lock, so the caller can go through it without holding the mutex
    // while fakes keep writing.
    return m_entries;
}

bool UpdateJournal::contains(const QString& entry) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.contains(entry);
}

quint64 FakeUpdateProgress::maximum() const
{
    // A fixed 40 of 100; a test can compare maximum() with 100 to tell that a progress came from a
    // fake.
    return 100;
}

quint64 FakeUpdateProgress::value() const
{
    return 40;
}

bool FakeUpdateProgress::abort()
{
    // The abort is counted before onAbort runs, so by the time a fake blocked on that callback
    // resumes, the count already shows it.
    ++aborts;
    if (onAbort) {
        onAbort();
    }
    return true;
}

FakeUpdateChecker::FakeUpdateChecker(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal)
    : m_plan(std::move(plan))
    , m_journal(std::move(journal))
{
    // The plan's abort hook moves into the progress, so an abort from another thread can release a
    // fake blocked in its plan's during step.
    m_progress.onAbort = m_plan.onAbort;
}

FakeUpdateChecker::~FakeUpdateChecker()
{
    // The journal is shared, so it outlives the checker; the entry shows when the manager dropped
    // it.
    m_journal->add(QStringLiteral("checker gone"));
}

ModuleUpdateProgress* FakeUpdateChecker::progress()
{
    return &m_progress;
}

std::string FakeUpdateChecker::errorText() const
{
    // Empty until check() has run, and afterwards only if the plan fails; a failing plan gives no
    // error text before the check.
    return m_checked && !m_plan.result ? "check failed" : "";
}

bool FakeUpdateChecker::check()
{
    m_journal->add(QStringLiteral("check on ") + threadName());
    runDuring(m_plan);
    m_checked = true;
    // An info is made only on success with a non-empty version, so a successful plan with an empty
    // version is a check that finds no update.
    if (m_plan.result && !m_plan.version.empty()) {
        // A whole reply, as the service gives one, so that the program's serializer can keep it.
        auto info = std::make_unique<ModuleUpdateInfo>();
        info->setVersion(m_plan.version);
        info->setDownloadURL("https://updates.example.test/setup.bin");
        info->setInstallParameters("--silent");
        m_info = std::move(info);
    }
    // The plan's result comes back whether or not an update was offered.
    return m_plan.result;
}

bool FakeUpdateChecker::isUpdateAvailable() const
{
    // Availability is just the presence of an info, whether check() set it or setUpdateInfo()
    // restored it.
    return m_info != nullptr;
}

const BaseModuleUpdateInfo* FakeUpdateChecker::updateInfo() const
{
    return m_info.get();
}

void FakeUpdateChecker::setUpdateInfo(std::unique_ptr<BaseModuleUpdateInfo> info)
{
    m_info = std::move(info);
}

bool FakeUpdateChecker::sameVersion(const BaseModuleUpdateInfo* a, const BaseModuleUpdateInfo* b) const
{
    // A null on either side counts as different; otherwise only version strings are compared, so
    // two infos of "1.1" match whatever their URLs.
    return a && b && a->version() == b->version();
}

FakeUpdateRetriever::FakeUpdateRetriever(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal)
    : m_plan(std::move(plan))
    , m_journal(std::move(journal))
{
    m_progress.onAbort = m_plan.onAbort;
}

FakeUpdateRetriever::~FakeUpdateRetriever()
{
    m_journal->add(QStringLiteral("retriever gone"));
}

ModuleUpdateProgress* FakeUpdateRetriever::progress()
{
    return &m_progress;
}

std::string FakeUpdateRetriever::errorText() const
{
    // Unlike the checker, this depends on the plan alone, so a failing plan reports its error even
    // before retrieve() runs.
    return m_plan.result ? "" : "retrieve failed";
}

bool FakeUpdateRetriever::retrieve()
{
    m_journal->add(QStringLiteral("retrieve on ") + threadName());
    runDuring(m_plan);
    return m_plan.result;
}

std::shared_ptr<DataProvider> FakeUpdateRetriever::dataProvider() const
{
    return nullptr;
}

// Gives the test the concrete progress, whose abort count the base type's progress() does not
// expose.
FakeUpdateProgress& FakeUpdateRetriever::fakeProgress()
{
    return m_progress;
}

FakeFileUpdateRetriever::FakeFileUpdateRetriever(
    WorkerPlan plan, std::shared_ptr<UpdateJournal> journal, const QString& path)
    : QtAppModuleUpdateDataRetriever({}, QUrl(), QString(), QString())
    , m_plan(std::move(plan))
    , m_journal(std::move(journal))
    , m_path(path)
{
    // Without a download factory the provider stays on the thread that made it, here the update
    // worker, which has no event loop to delete it: it goes to the main thread as a real one does.
    if (auto* provider = dynamic_cast<QObject*>(dataProvider().get())) {
        // dynamic_cast yields null when there is no provider or it is not a QObject, and then
        // nothing is moved.
        provider->moveToThread(QCoreApplication::instance()->thread());
    }
}

FakeFileUpdateRetriever::~FakeFileUpdateRetriever()
{
    m_journal->add(QStringLiteral("retriever gone"));
}

bool FakeFileUpdateRetriever::retrieve()
{
    m_journal->add(QStringLiteral("retrieve on ") + threadName());
    runDuring(m_plan);
    if (m_plan.result) {
        // The file is set only on success, so a failed retrieval leaves the retriever with no
        // downloaded file.
        setFile(m_path);
    }
    return m_plan.result;
}

FakeUpdateDataChecker::FakeUpdateDataChecker(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal)
    : m_plan(std::move(plan))
    , m_journal(std::move(journal))
{
}

std::string FakeUpdateDataChecker::errorText() const
{
    return m_plan.result ? "" : "verification failed";
}

bool FakeUpdateDataChecker::check()
{
    m_journal->add(QStringLiteral("verify on ") + threadName());
    runDuring(m_plan);
    return m_plan.result;
}

FakeUpdatePrerequisitesChecker::FakeUpdatePrerequisitesChecker(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal)
    : m_plan(std::move(plan))
    , m_journal(std::move(journal))
{
}

bool FakeUpdatePrerequisitesChecker::check()
{
    m_journal->add(QStringLiteral("prerequisites on ") + threadName());
    runDuring(m_plan);
    if (!m_plan.result) {
        // Once a check fails the retriever stays deferred at 1; nothing here sets it back to 0.
        m_deferred = 1;
    }
    return m_plan.result;
}

qint32 FakeUpdatePrerequisitesChecker::isDeferred() const
{
    return m_deferred;
}

void FakeUpdatePrerequisitesChecker::setModuleState(qint32 moduleState)
{
    // Writes the state the manager passes in, e.g. "module state 3", so a test can see which state
    // reached the checker.
    m_journal->add(QStringLiteral("module state %1").arg(moduleState));
}

FakeUpdateInstaller::FakeUpdateInstaller(WorkerPlan plan, std::shared_ptr<UpdateJournal> journal)
    : m_plan(std::move(plan))
    , m_journal(std::move(journal))
{
    m_progress.onAbort = m_plan.onAbort;
}

ModuleUpdateProgress* FakeUpdateInstaller::progress()
{
    return &m_progress;
}

bool FakeUpdateInstaller::isWaitingForOtherInstaller() const
{
    // Whether the installer reports waiting for another comes only from the plan; install()
    // behaves the same either way.
    return m_plan.waitsForOther;
}

std::string FakeUpdateInstaller::errorText() const
{
    return m_plan.result ? "" : "installer failed";
}

bool FakeUpdateInstaller::install()
{
    m_journal->add(QStringLiteral("install on ") + threadName());
    runDuring(m_plan);
    return m_plan.result;
}

bool FakeUpdateInstaller::installerQuery() const
{
    return true;
}
