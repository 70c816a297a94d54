// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/FakeModuleManager.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdaterCore.h"
#include "client/updates/ScriptedModuleUpdateCustomizer.h"
#include "client/updates/ScriptedModuleUpdateSerializer.h"
#include "client/updates/ThreadGate.h"
#include "client/updates/UpdateTargetModuleDetails.h"
#include "support/TestEventLoop.h"

namespace
{
using Script = ScriptedModuleUpdateCustomizer::Script;

/** An updater core over the scripted pipeline, restored from a stored download of "2.0". */
struct Fixture
{
    // The stored record is read back by saveOrRestore(false) before the manager is moved into the
    // core; after the std::move the local pointer is empty, so the restore cannot come later.
    Fixture()
    {
        ScriptedModuleUpdateSerializer::Stored stored;
        // Stage 2 is where the restore resumes; an install from here passes stages 3 and 4, which
        // the listener tests expect.
        stored.stage = 2;
        stored.version = "2.0";
        // The scripted customizer and serializer share the fixture's script, so the journal the
        // serializer writes to is the one the tests read.
        auto manager = std::make_unique<AsyncModuleUpdateManager>(
            std::make_unique<ModuleUpdateManager>(std::make_unique<ScriptedModuleUpdateCustomizer>(script),
                std::make_unique<ScriptedModuleUpdateSerializer>(stored, script->journal)));
        restored = manager->saveOrRestore(false);
        core = std::make_shared<ModuleUpdaterCore>(
            std::move(manager), module, std::make_unique<UpdateTargetModuleDetails>("Tavora", "0.1.0.29"));
    }

    // Listener calls as "<name> <stage> <state> <thread>".
    QStringList heard() const
    {
        // Listeners append from the worker thread while the test thread reads, so both sides take
        // the lock; the caller gets a copy of the list.
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    void addListener(const QString& name)
    {
        // The listener captures this, so the fixture must outlive every call. It records whether
        // it ran on the application's main thread.
        core->addStateListener([this, name](BaseModuleUpdateManager* manager) {
            const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            std::lock_guard<std::mutex> lock(mutex);
            calls.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(name)
                             .arg(manager->stage())
                             .arg(manager->state())
                             .arg(onMain ? QStringLiteral("main") : QStringLiteral("worker")));
        });
    }

    // Shared with the pipeline so tests can push worker plans and read the journal after a run.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<FakeModuleManager> module = std::make_shared<FakeModuleManager>();
    bool restored = false;
    std::shared_ptr<ModuleUpdaterCore> core;
    // Mutable so that heard(), a const method, can still lock it.
    mutable std::mutex mutex;
    QStringList calls;
};
} // namespace

class TestModuleUpdaterCore : public QObject
{
    Q_OBJECT

private slots:
    void testListenersRunInOrderOnTheWorker();
    void testModuleStateReachesTheManager();
    void testDestructionUnsubscribes();
    void testDestructionWhileAListenerRuns();
    // Last: it runs the application's event loop to its end.
    void testAboutToQuitRunsDeferredInstallOnMainThread();
};

// Each state change calls both listeners in the order they were added, all on the worker thread;
// the install from the restored stage 2 yields "3 1", then "4 1", then "4 3", so six calls in
// total.
void TestModuleUpdaterCore::testListenersRunInOrderOnTheWorker()
{
    Fixture fixture;
    QVERIFY(fixture.restored);
    fixture.addListener(QStringLiteral("a"));
    fixture.addListener(QStringLiteral("b"));
    QVERIFY(fixture.core->manager()->install());
    QTRY_VERIFY(fixture.core->manager()->isIdle());
    QCOMPARE(fixture.heard(),
        QStringList({"a 3 1 worker", "b 3 1 worker", "a 4 1 worker", "b 4 1 worker", "a 4 3 worker", "b 4 3 worker"}));
    // The core hands back the very module manager it was given, not a copy.
    QCOMPARE(fixture.core->moduleManager(), std::static_pointer_cast<ModuleManager>(fixture.module));
}

void TestModuleUpdaterCore::testModuleStateReachesTheManager()
{
    Fixture fixture;
    fixture.core->manager()->setInstallOnModuleState(true, ModuleManager::kStateAboutToQuit);
    // The state at construction was passed on: an install now judges state 0.
    QVERIFY(fixture.core->manager()->install());
    QTRY_VERIFY(fixture.core->manager()->isIdle());
    QVERIFY(fixture.script->journal->contains(QStringLiteral("module state 0")));

    // The core passes later module state changes on to the manager, so the next install judges
    // state 2 rather than the state at construction.
    fixture.module->setModuleState(2);
    QVERIFY(fixture.core->manager()->install());
    QTRY_VERIFY(fixture.core->manager()->isIdle());
    QVERIFY(fixture.script->journal->contains(QStringLiteral("module state 2")));
}

void TestModuleUpdaterCore::testDestructionUnsubscribes()
{
    Fixture fixture;
    fixture.addListener(QStringLiteral("a"));
    QVERIFY(fixture.core->manager()->check());
    // Dropping the core while the check may still run on the worker must stop it and remove the
    // listener.
    fixture.core.reset();
    // The module outlives its updater: its events reach nobody, and nothing is left running.
    fixture.module->setModuleState(ModuleManager::kStateAboutToQuit);
    const QStringList heard = fixture.heard();
    // Before the reset a worker call may already have happened, so the list is either empty or
    // starts with a worker entry; the module event adds nothing.
    QVERIFY(heard.isEmpty() || heard.first().endsWith(QLatin1String("worker")));
}

void TestModuleUpdaterCore::testDestructionWhileAListenerRuns()
{
    Fixture fixture;
    // The first gate opens once the listener is inside its first call; the second opens when the
    // check's abort runs.
    ThreadGate listening;
    ThreadGate aborted;
    std::atomic<int> calls {0};
    fixture.core->addStateListener([&](BaseModuleUpdateManager* manager) {
        // Only the first call blocks, and it holds until the abort, so the core is destroyed while
        // this listener is still running on the worker.
        if (++calls == 1) {
            listening.open();
            aborted.wait();
        }
        // The manager that calls is still there, whatever became of the core meanwhile.
        manager->stage();
    });
    WorkerPlan plan;
    plan.onAbort = [&] {
        aborted.open();
    };
    // The plan goes on the checkers queue, so the check started next uses its abort hook.
    fixture.script->push(&Script::checkers, plan);
    QVERIFY(fixture.core->manager()->check());
    // Waiting here ensures the reset below happens while the listener is blocked.
    listening.wait();

    // The core goes while its listener runs on the worker; the abort lets the check end.
    fixture.core.reset();
    // The reset returns only after the abort has run, and the listener was never called again
    // afterwards.
    QVERIFY(aborted.isOpen());
    QCOMPARE(calls.load(), 1);
}

// Quitting the event loop moves the module to the about-to-quit state, which starts the deferred
// install on the main thread; both the listener calls and the journal show it ran there.
void TestModuleUpdaterCore::testAboutToQuitRunsDeferredInstallOnMainThread()
{
    Fixture fixture;
    QVERIFY(fixture.restored);
    fixture.addListener(QStringLiteral("a"));
    fixture.core->manager()->setInstallOnModuleState(true, ModuleManager::kStateAboutToQuit);
    // Before the loop runs, the module is still running, so the install condition is not met yet.
    QCOMPARE(fixture.module->moduleState(), ModuleManager::kStateRunning);

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QVERIFY(TestEventLoop::runUntilQuit());

    QCOMPARE(fixture.module->moduleState(), ModuleManager::kStateAboutToQuit);
    QVERIFY(fixture.core->manager()->isInstalled());
    QVERIFY(fixture.script->journal->contains(QStringLiteral("module state 1")));
    QVERIFY(fixture.script->journal->contains(QStringLiteral("install on main")));
    QCOMPARE(fixture.heard(), QStringList({"a 3 1 main", "a 4 1 main", "a 4 3 main"}));
    QVERIFY(fixture.core->manager()->isIdle());
}

QTEST_GUILESS_MAIN(TestModuleUpdaterCore)
#include "TestModuleUpdaterCore.moc"
