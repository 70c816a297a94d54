// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTest>

#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdateManagerSerializer.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/ModuleUpdateTestValues.h"
#include "client/updates/ScriptedModuleUpdateCustomizer.h"
#include "client/updates/ThreadExitMarker.h"
#include "client/updates/ThreadGate.h"
#include "kescl/events/kesConsumesVaEvents.h"

namespace
{
using Script = ScriptedModuleUpdateCustomizer::Script;

int threadCount()
{
    // Each thread of the process has one entry under /proc/self/task, so this counts threads only
    // on Linux.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

/** Records the results that the manager raises after each step, and the threads they come from. */
class ResultRecorder : public kesConsumesVaEvents
{
public:
    void onVaEventArgs(kesRaisesVaEvents* /*source*/, int type, va_list args) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Each result is kept as its type and first int argument, e.g. type 0 with 1 gives "0:1".
        results.append(QStringLiteral("%1:%2").arg(type).arg(va_arg(args, int)));
        // Thread ids are kept so a test can check that every result came from one thread and not
        // from the test's own.
        threads.insert(std::this_thread::get_id());
    }

    QStringList recorded() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return results;
    }

    std::size_t threadCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads.size();
    }

    bool sawThread(std::thread::id thread) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads.count(thread) > 0;
    }

    mutable std::mutex mutex;
    QStringList results;
    std::set<std::thread::id> threads;
};

/** An asynchronous manager over the scripted pipeline, with its notifications counted. */
struct Fixture
{
    Fixture()
        : manager(std::make_unique<AsyncModuleUpdateManager>(
            std::make_unique<ModuleUpdateManager>(std::make_unique<ScriptedModuleUpdateCustomizer>(script), nullptr)))
    {
        // The recorder is declared before manager, so it is destroyed after it and stays
        // registered for the manager's whole life.
        manager->addVaEventsConsumer(&recorder);
        // Every call of the state callback counts, whichever thread it comes from.
        manager->setStateChangedCallback([this](BaseModuleUpdateManager*) { ++notifications; });
    }

    ~Fixture()
    {
        // The manager goes first, while the gates, journal and recorder that its plans' lambdas
        // capture through this are still alive.
        manager.reset();
    }

    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Queues a check that offers an update and waits for it.
    bool checkOffer()
    {
        WorkerPlan plan;
        plan.version = "1.1";
        script->push(&Script::checkers, plan);
        // The && chain stops early: a refused check skips the wait, and a wait that times out
        // skips canDownload().
        return manager->check() && QTest::qWaitFor([this] { return manager->isIdle(); }) && manager->canDownload();
    }

    // Starts a download whose retrieval blocks until its progress is aborted, and waits until it
    // blocks; the worker thread marks workerEnded when it is gone.
    std::shared_ptr<FakeUpdateRetriever> startBlockedDownload()
    {
        WorkerPlan plan;
        plan.during = [this] {
            ThreadExitMarker::arm(workerEnded);
            // Opening retrieving lets the test know the worker is inside retrieve(); it then
            // blocks until an abort opens aborted.
            retrieving.open();
            aborted.wait();
        };
        plan.onAbort = [this] {
            aborted.open();
        };
        script->push(&Script::retrievers, plan);
        if (!manager->download()) {
            return nullptr;
        }
        // Once the worker is blocked in retrieve(), the manager's current worker is that
        // retriever.
        retrieving.wait();
        // The cast gives null if the current worker is not a FakeUpdateRetriever, which the
        // callers check.
        return std::dynamic_pointer_cast<FakeUpdateRetriever>(manager->currentWorker());
    }

    // script is declared before manager, so it is built first and can be handed to the customizer
    // in the constructor's initializer.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    ThreadGate retrieving;
    ThreadGate aborted;
    std::atomic<bool> workerEnded {false};
    ResultRecorder recorder;
    std::atomic<int> notifications {0};
    std::unique_ptr<AsyncModuleUpdateManager> manager;
};

} // namespace

/**
 * A download owned by the main thread, as the data providers' are: it ends only when the main
 * thread handles the stop that abort posts to it.
 */
class MainThreadDownload : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainThreadDownload)

public:
    MainThreadDownload() = default;

signals:
    void finished();

public slots:
    void stop()
    {
        // Emits on whichever thread runs stop(); invoked as a queued call, that is the thread this
        // object lives on.
        emit finished();
    }
};

class TestAsyncModuleUpdateManager : public QObject
{
    Q_OBJECT

private slots:
    void testCheckThenDownload_data();
    void testCheckThenDownload();
    void testSecondOperationUsesTheSameThread();
    void testResetDuringDownload();
    void testDestructionWithQueuedOperations();
    void testDestructionWhileWaitingForTheMainThread();
    void testQueriesWhileRunning();
};

void TestAsyncModuleUpdateManager::testCheckThenDownload_data()
{
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<ModuleUpdateStage>("stage");
    QTest::addColumn<int>("notifications");

    // "update found" offers 1.1, so the download retrieves and verifies, ending at
    // checkDownloadedData with 5 notifications; "nothing found" stays at checkForUpdate with 2.
    QTest::addRow("update found") << "1.1" << QStringList {"0:1", "0:1"} << ModuleUpdateStage::checkDownloadedData << 5;
    QTest::addRow("nothing found") << "" << QStringList {"0:1", "0:0"} << ModuleUpdateStage::checkForUpdate << 2;
}

void TestAsyncModuleUpdateManager::testCheckThenDownload()
{
    QFETCH(QString, offer);
    QFETCH(QStringList, results);
    QFETCH(ModuleUpdateStage, stage);
    QFETCH(int, notifications);

    Fixture fixture;
    WorkerPlan plan;
    plan.version = offer.toStdString();
    fixture.script->push(&Script::checkers, plan);
    QVERIFY(fixture.manager->check());
    // The download is asked for without waiting for the check, so it must run after it, in order,
    // on the worker.
    QVERIFY(fixture.manager->download());
    QTRY_VERIFY(fixture.manager->isIdle());

    QCOMPARE(fixture.recorder.recorded(), results);
    QCOMPARE(fixture.manager->stage(), valueOf(stage));
    QCOMPARE(fixture.manager->state(), valueOf(ModuleUpdateState::succeeded));
    QCOMPARE(fixture.notifications.load(), notifications);
    const QStringList journal = fixture.script->journal->entries();
    QCOMPARE(journal.filter(QStringLiteral(" on ")),
        offer.isEmpty() ? QStringList {"check on worker"}
                        : QStringList({"check on worker", "retrieve on worker", "verify on worker"}));
    // Both results came from one thread, and the assertion after this one shows it was not the
    // test's.
    QCOMPARE(fixture.recorder.threadCount(), std::size_t(1));
    QVERIFY(!fixture.recorder.sawThread(std::this_thread::get_id()));
}

void TestAsyncModuleUpdateManager::testSecondOperationUsesTheSameThread()
{
    Fixture fixture;
    const int before = threadCount();
    ThreadGate running;
    ThreadGate release;
    WorkerPlan plan;
    plan.version = "1.1";
    plan.during = [&] {
        running.open();
        release.wait();
    };
    fixture.script->push(&Script::checkers, plan);
    QVERIFY(fixture.manager->check());
    // The first operation starts exactly one thread, checked while the check is still blocked.
    QCOMPARE(threadCount(), before + 1);
    running.wait();

    QVERIFY(fixture.manager->download());
    // The check is still held by release, so the download waits behind it.
    QVERIFY(!fixture.manager->isIdle());
    // Queuing the download started no second thread; it runs on the one the check used.
    QCOMPARE(threadCount(), before + 1);
    release.open();
    QTRY_VERIFY(fixture.manager->isIdle());
    QCOMPARE(fixture.recorder.recorded(), QStringList({"0:1", "0:1"}));
    QCOMPARE(fixture.recorder.threadCount(), std::size_t(1));
    QCOMPARE(threadCount(), before + 1);
}

void TestAsyncModuleUpdateManager::testResetDuringDownload()
{
    Fixture fixture;
    QVERIFY(fixture.checkOffer());

    const std::shared_ptr<FakeUpdateRetriever> retriever = fixture.startBlockedDownload();
    QVERIFY(retriever);

    QVERIFY(fixture.manager->reset());
    // The abort reached the download at once, on this thread; the reset itself follows on the worker.
    QCOMPARE(retriever->fakeProgress().aborts.load(), 1);
    QTRY_VERIFY(fixture.manager->isIdle());
    QCOMPARE(fixture.manager->stage(), valueOf(ModuleUpdateStage::checkForUpdate));
    QCOMPARE(fixture.manager->state(), valueOf(ModuleUpdateState::idle));
    QVERIFY(!fixture.manager->currentWorker());
    QCOMPARE(fixture.recorder.recorded(), QStringList({"0:1", "0:0"}));
    // The reset came before verification, so the data checker never ran.
    QVERIFY(!fixture.script->journal->contains(QStringLiteral("verify on worker")));
}

void TestAsyncModuleUpdateManager::testDestructionWithQueuedOperations()
{
    Fixture fixture;
    QVERIFY(fixture.checkOffer());

    const std::shared_ptr<FakeUpdateRetriever> retriever = fixture.startBlockedDownload();
    QVERIFY(retriever);
    // Install and check are queued behind the blocked download and are meant never to run.
    QVERIFY(fixture.manager->install());
    QVERIFY(fixture.manager->check());

    // No waiting follows: once destruction returns, the worker thread must already be gone and the
    // download aborted.
    fixture.manager.reset();
    QVERIFY(fixture.workerEnded);
    // At least one abort is required; the count is not pinned to exactly one here.
    QVERIFY(retriever->fakeProgress().aborts.load() >= 1);
    // The aborted download finished; the queued install and check never ran.
    QCOMPARE(fixture.recorder.recorded(), QStringList({"0:1", "0:0"}));
    const QStringList journal = fixture.script->journal->entries();
    // The single createChecker line comes from checkOffer; the check queued after the download
    // never made one.
    QCOMPARE(journal.filter(QStringLiteral("createChecker")).size(), 1);
    QVERIFY(journal.filter(QStringLiteral("createPrerequisitesChecker")).isEmpty());
}

void TestAsyncModuleUpdateManager::testDestructionWhileWaitingForTheMainThread()
{
    Fixture fixture;
    QVERIFY(fixture.checkOffer());

    MainThreadDownload download;
    ThreadGate waiting;
    WorkerPlan plan;
    plan.onAbort = [&] {
        // Abort only posts stop() to the main thread, so the download ends only when that thread
        // handles the posted call.
        QMetaObject::invokeMethod(&download, "stop", Qt::QueuedConnection);
    };
    plan.during = [&] {
        ThreadExitMarker::arm(fixture.workerEnded);
        // Wait the way a data provider's retrieve does: a local loop on this thread until the
        // download, which lives on the main thread, reports its end.
        QEventLoop loop;
        QObject::connect(&download, &MainThreadDownload::finished, &loop, &QEventLoop::quit);
        waiting.open();
        // The worker spins its own loop here until finished arrives from the main thread.
        loop.exec();
        fixture.script->journal->add(QStringLiteral("download ended"));
    };
    fixture.script->push(&Script::retrievers, plan);
    QVERIFY(fixture.manager->download());
    waiting.wait();

    // No event loop runs here: the destructor itself must let the main thread end the download.
    fixture.manager.reset();
    QVERIFY(fixture.workerEnded);
    // The entry shows the loop quit through finished and the plan ran to its end.
    QVERIFY(fixture.script->journal->contains(QStringLiteral("download ended")));
    QCOMPARE(fixture.recorder.recorded(), QStringList({"0:1", "0:0"}));
}

void TestAsyncModuleUpdateManager::testQueriesWhileRunning()
{
    Fixture fixture;
    QVERIFY(fixture.checkOffer());

    // Downloads that replace their workers while this thread reads stage, state and progress.
    constexpr int kDownloads = 20;
    for (int i = 0; i < kDownloads; ++i) {
        QVERIFY(fixture.manager->download());
    }
    int reads = 0;
    // reads == 0 forces at least one pass even if the manager is already idle at the first test.
    while (!fixture.manager->isIdle() || reads == 0) {
        const std::shared_ptr<ModuleUpdateProgress> progress = fixture.manager->currentProgress();
        if (progress) {
            // A live progress comes from a fake, whose maximum is always 100.
            QCOMPARE(progress->maximum(), quint64(100));
        }
        QVERIFY(fixture.manager->stage() <= valueOf(ModuleUpdateStage::checkDownloadedData));
        // Results are discarded; the calls only race the worker swapping retrievers.
        fixture.manager->currentErrorText();
        fixture.manager->isDownloaded();
        ++reads;
        // Lets any work posted to the main thread run, since nothing else here spins its event
        // loop.
        QCoreApplication::processEvents();
    }
    // One result comes from checkOffer's check and one from each of the 20 downloads, 21 in all.
    QCOMPARE(fixture.recorder.recorded().size(), kDownloads + 1);
    QCOMPARE(fixture.manager->stage(), valueOf(ModuleUpdateStage::checkDownloadedData));
    QCOMPARE(fixture.manager->state(), valueOf(ModuleUpdateState::succeeded));
}

// The tests run under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestAsyncModuleUpdateManager)
#include "TestAsyncModuleUpdateManager.moc"
