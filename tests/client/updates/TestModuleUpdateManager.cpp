// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QTest>

#include "client/updates/BaseModuleUpdateInfo.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/ModuleUpdateTestValues.h"
#include "client/updates/ScriptedModuleUpdateCustomizer.h"
#include "client/updates/ScriptedModuleUpdateSerializer.h"

namespace
{
using Script = ScriptedModuleUpdateCustomizer::Script;

// Drives ModuleUpdateManager through its check, download and install stages with a scripted
// customizer whose worker plans come from a shared Script, so each test decides beforehand whether
// a worker is made, fails or runs code mid-work. Fixture owns the script, the manager and a
// notification counter, and turns text steps such as "check 1.1" into plan pushes plus the
// matching manager call. testTransitions replays step lists and compares the final stage, state,
// last result, last step's notifications, offered version, live workers and error text; other
// tests cover nested calls, reset, deferred install, worker indices, callbacks, progress lifetime,
// save and restore.
WorkerPlan failing()
{
    WorkerPlan plan;
    plan.result = false;
    return plan;
}

// Pushed for the none and no-... steps. The rows for those steps expect no worker of that stage in
// the workers() string; for example, "download without a retriever" leaves only "0".
WorkerPlan missing()
{
    WorkerPlan plan;
    plan.made = false;
    return plan;
}

// Pushed for check steps that carry a version. The rows then expect offeredVersion to report that
// same text.
WorkerPlan offering(const QString& version)
{
    WorkerPlan plan;
    plan.version = version.toStdString();
    return plan;
}

/** A manager over the scripted customizer that counts its notifications. */
struct Fixture
{
    // script is declared before manager, so it is already constructed when this initializer hands
    // it to the customizer. Swapping those two members would pass the script before it exists.
    explicit Fixture(std::unique_ptr<ModuleUpdateManagerSerializer> serializer = nullptr)
        : manager(std::make_unique<ScriptedModuleUpdateCustomizer>(script), std::move(serializer))
    {
        // The lambda captures this, so a Fixture must stay where it was built. Notifications
        // naming any other manager are not counted.
        manager.setStateChangedCallback([this](BaseModuleUpdateManager* notified) {
            if (notified == &manager) {
                ++notifications;
            }
        });
    }

    // Runs one step of a table row ("check 1.1", "download retrieve-fail", "module 1", ...) and
    // answers what it returned (true for steps that return nothing).
    bool run(const QString& step)
    {
        // The operation is the first word, and section(' ', 1) keeps everything after the first
        // space as the argument. A step with no space gets an empty argument.
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (op == QLatin1String("check")) {
            if (arg == QLatin1String("fail")) {
                script->push(&Script::checkers, failing());
            } else if (arg == QLatin1String("none")) {
                script->push(&Script::checkers, missing());
            } else if (arg != QLatin1String("nothing")) {
                script->push(&Script::checkers, offering(arg));
            }
            return manager.check();
        }
        // A plain "download" pushes no plan, so every worker of that step follows the script's
        // defaults.
        if (op == QLatin1String("download")) {
            if (arg == QLatin1String("no-retriever")) {
                script->push(&Script::retrievers, missing());
            } else if (arg == QLatin1String("retrieve-fail")) {
                script->push(&Script::retrievers, failing());
            } else if (arg == QLatin1String("abort-in-retrieve")) {
                WorkerPlan plan;
                // The plan aborts the manager from inside the retriever. The table expects the
                // download to end failed, with no error text, even though the retrieval itself
                // succeeds.
                plan.during = [this] {
                    manager.abort();
                };
                script->push(&Script::retrievers, plan);
            } else if (arg == QLatin1String("verify-fail")) {
                script->push(&Script::dataCheckers, failing());
            } else if (arg == QLatin1String("no-data-checker")) {
                script->push(&Script::dataCheckers, missing());
            }
            return manager.download();
        }
        if (op == QLatin1String("install")) {
            if (arg == QLatin1String("refuse")) {
                script->push(&Script::prerequisites, failing());
            } else if (arg == QLatin1String("no-prerequisites")) {
                script->push(&Script::prerequisites, missing());
            } else if (arg == QLatin1String("abort-in-prerequisites")) {
                WorkerPlan plan;
                // Same nested abort as in the download case, here fired while the prerequisites
                // are checked; the row expects failure at that stage.
                plan.during = [this] {
                    manager.abort();
                };
                script->push(&Script::prerequisites, plan);
            } else if (arg == QLatin1String("installer-fail")) {
                script->push(&Script::installers, failing());
            } else if (arg == QLatin1String("no-installer")) {
                script->push(&Script::installers, missing());
            }
            return manager.install();
        }
        if (op == QLatin1String("abort")) {
            return manager.abort();
        }
        if (op == QLatin1String("reset")) {
            return manager.reset();
        }
        // defer and module answer true because those manager calls return nothing. defer arms an
        // install that the report of module state arg is expected to trigger.
        if (op == QLatin1String("defer")) {
            manager.setInstallOnModuleState(true, arg.toInt());
            return true;
        }
        if (op == QLatin1String("module")) {
            manager.setModuleState(arg.toInt());
            return true;
        }
        // An unknown step ends the whole run with a fatal message. defer-off never reaches this
        // point because testTransitions handles it itself.
        qFatal("unknown step %s", qPrintable(step));
    }

    // The stages whose worker exists, as digits: "012" for checker, retriever and data checker.
    QString workers() const
    {
        QString stages;
        // Stages run 0 to 4. The install rows expect "01234" and "install without an installer"
        // expects "0123", so index 4 is the installer.
        for (qint32 stage = 0; stage <= 4; ++stage) {
            if (manager.worker(stage)) {
                stages += QString::number(stage);
            }
        }
        return stages;
    }

    QString offeredVersion() const
    {
        const std::shared_ptr<const BaseModuleUpdateInfo> info = manager.updateInfo();
        // "-" stands for no update info at all, so rows can tell that apart from an offer whose
        // version is empty.
        return info ? QString::fromStdString(info->version()) : QStringLiteral("-");
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    ModuleUpdateManager manager;
    // Counts only notifications about manager. testTransitions sets it back to zero before every
    // step.
    int notifications = 0;
};
} // namespace

class TestModuleUpdateManager : public QObject
{
    Q_OBJECT

private slots:
    void testTransitions_data();
    void testTransitions();
    void testOperationRefusedWhileRunning_data();
    void testOperationRefusedWhileRunning();
    void testResetKeepsInitiatorAndDeferredInstall();
    void testDeferredInstallReportedWhileBusyRunsAfterwards();
    void testWorkerOutOfRange_data();
    void testWorkerOutOfRange();
    void testInCallback();
    void testProgressOutlivesItsWorker();
    void testRestore_data();
    void testRestore();
    void testSaveLendsWorkers();
};

void TestModuleUpdateManager::testTransitions_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<ModuleUpdateStage>("stage");
    QTest::addColumn<ModuleUpdateState>("state");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("workers");
    QTest::addColumn<QString>("errorText");

    using S = ModuleUpdateStage;
    using T = ModuleUpdateState;
    // Shared prefixes: downloaded ends at checkDownloadedData with workers 012, and installed goes
    // on to install with all five workers.
    const QStringList downloaded {"check 1.1", "download"};
    const QStringList installed {"check 1.1", "download", "install"};

    // check
    QTest::addRow("first check finds an update")
        << QStringList {"check 1.1"} << S::checkForUpdate << T::succeeded << true << 2 << "1.1"
        << "0"
        << "";
    QTest::addRow("first check finds nothing")
        << QStringList {"check nothing"} << S::checkForUpdate << T::succeeded << true << 2 << "-"
        << "0"
        << "";
    // A failed check still keeps its checker and takes on its error text.
    QTest::addRow("failed first check keeps its checker")
        << QStringList {"check fail"} << S::checkForUpdate << T::failed << false << 2 << "-"
        << "0"
        << "check failed";
    // Without a checker nothing changes: no notification, no worker, the state stays idle and the
    // call returns false.
    QTest::addRow("check without a checker")
        << QStringList {"check none"} << S::checkForUpdate << T::idle << false << 0 << "-"
        << ""
        << "";
    // A missing checker also leaves an existing download and its three workers untouched.
    QTest::addRow("check without a checker keeps a download")
        << downloaded + QStringList {"check none"} << S::checkDownloadedData << T::succeeded << false << 0 << "1.1"
        << "012"
        << "";
    QTest::addRow("same version after download")
        << downloaded + QStringList {"check 1.1"} << S::checkDownloadedData << T::succeeded << true << 2 << "1.1"
        << "012"
        << "";
    // A failed recheck reports false, yet the download it followed stays succeeded with no error
    // text.
    QTest::addRow("failed check after download")
        << downloaded + QStringList {"check fail"} << S::checkDownloadedData << T::succeeded << false << 2 << "1.1"
        << "012"
        << "";
    // A newer offer goes back to checkForUpdate but leaves the earlier retriever and data checker
    // alive, so the workers stay 012.
    QTest::addRow("newer version after download keeps the old retriever")
        << downloaded + QStringList {"check 1.2"} << S::checkForUpdate << T::succeeded << true << 2 << "1.2"
        << "012"
        << "";
    QTest::addRow("same version after install")
        << installed + QStringList {"check 1.1"} << S::install << T::succeeded << true << 2 << "1.1"
        << "01234"
        << "";
    QTest::addRow("failed check after install")
        << installed + QStringList {"check fail"} << S::install << T::succeeded << false << 2 << "1.1"
        << "01234"
        << "";
    QTest::addRow("newer version after install")
        << installed + QStringList {"check 1.2"} << S::checkForUpdate << T::succeeded << true << 2 << "1.2"
        << "01234"
        << "";
    // A failed installer does not pin the manager. Rechecking the same version returns it to
    // checkDownloadedData, so install can run again.
    QTest::addRow("same version after a failed installer can install again")
        << QStringList {"check 1.1", "download", "install installer-fail", "check 1.1"} << S::checkDownloadedData
        << T::succeeded << true << 2 << "1.1"
        << "01234"
        << "";
    // After a failed download, a new offer drops back to checkForUpdate; the failed retriever
    // stays, giving workers 01.
    QTest::addRow("check after a failed download starts afresh")
        << QStringList {"check 1.1", "download retrieve-fail", "check 1.2"} << S::checkForUpdate << T::succeeded << true
        << 2 << "1.2"
        << "01"
        << "";

    // download
    QTest::addRow("download") << downloaded << S::checkDownloadedData << T::succeeded << true << 3 << "1.1"
                              << "012"
                              << "";
    // Download without an offer, after a failed check, or before any check returns false and sends
    // nothing. Any earlier error text stays.
    QTest::addRow("download without an offer")
        << QStringList {"check nothing", "download"} << S::checkForUpdate << T::succeeded << false << 0 << "-"
        << "0"
        << "";
    QTest::addRow("download after a failed check")
        << QStringList {"check fail", "download"} << S::checkForUpdate << T::failed << false << 0 << "-"
        << "0"
        << "check failed";
    QTest::addRow("download before any check")
        << QStringList {"download"} << S::checkForUpdate << T::idle << false << 0 << "-"
        << ""
        << "";
    // When no retriever is made, the download fails at the download stage with no error text, and
    // only the checker remains.
    QTest::addRow("download without a retriever")
        << QStringList {"check 1.1", "download no-retriever"} << S::download << T::failed << false << 2 << "1.1"
        << "0"
        << "";
    QTest::addRow("retrieval fails") << QStringList {"check 1.1", "download retrieve-fail"} << S::download << T::failed
                                     << false << 2 << "1.1"
                                     << "01"
                                     << "retrieve failed";
    QTest::addRow("abort inside a retrieval that then succeeds")
        << QStringList {"check 1.1", "download abort-in-retrieve"} << S::download << T::failed << false << 2 << "1.1"
        << "01"
        << "";
    // A failing data checker stays in place (012), and its error text becomes the manager's.
    QTest::addRow("verification fails") << QStringList {"check 1.1", "download verify-fail"} << S::checkDownloadedData
                                        << T::failed << false << 3 << "1.1"
                                        << "012"
                                        << "verification failed";
    // If no data checker is made, the stage still fails, but only the checker and retriever
    // remain, with no error text.
    QTest::addRow("download without a data checker") << QStringList {"check 1.1", "download no-data-checker"}
                                                     << S::checkDownloadedData << T::failed << false << 3 << "1.1"
                                                     << "01"
                                                     << "";
    // Downloading again after success redoes the work and sends three notifications again.
    QTest::addRow("download again after success")
        << downloaded + QStringList {"download"} << S::checkDownloadedData << T::succeeded << true << 3 << "1.1"
        << "012"
        << "";

    // install
    QTest::addRow("install") << installed << S::install << T::succeeded << true << 3 << "1.1"
                             << "01234"
                             << "";
    // Install needs a finished, verified download. Before one, or after a failed verification, it
    // refuses without notifying and keeps any earlier error text.
    QTest::addRow("install before download")
        << QStringList {"check 1.1", "install"} << S::checkForUpdate << T::succeeded << false << 0 << "1.1"
        << "0"
        << "";
    QTest::addRow("install after a failed verification") << QStringList {"check 1.1", "download verify-fail", "install"}
                                                         << S::checkDownloadedData << T::failed << false << 0 << "1.1"
                                                         << "012"
                                                         << "verification failed";
    // Refused prerequisites fail at checkInstallPrerequisites after two notifications, keeping the
    // prerequisites checker as worker 3.
    QTest::addRow("prerequisites refuse") << downloaded + QStringList {"install refuse"} << S::checkInstallPrerequisites
                                          << T::failed << false << 2 << "1.1"
                                          << "0123"
                                          << "";
    // With no prerequisites checker made, install fails at that stage with only the download's
    // three workers left.
    QTest::addRow("install without a prerequisites checker")
        << downloaded + QStringList {"install no-prerequisites"} << S::checkInstallPrerequisites << T::failed << false
        << 2 << "1.1"
        << "012"
        << "";
    QTest::addRow("abort inside the prerequisites check")
        << downloaded + QStringList {"install abort-in-prerequisites"} << S::checkInstallPrerequisites << T::failed
        << false << 2 << "1.1"
        << "0123"
        << "";
    // A failing installer ends at install failed with all five workers and its own error text.
    QTest::addRow("installer fails") << downloaded + QStringList {"install installer-fail"} << S::install << T::failed
                                     << false << 3 << "1.1"
                                     << "01234"
                                     << "installer failed";
    QTest::addRow("install without an installer")
        << downloaded + QStringList {"install no-installer"} << S::install << T::failed << false << 3 << "1.1"
        << "0123"
        << "";
    // A second install after refused prerequisites again ends failed at that stage with two
    // notifications. By contrast, the next row shows a retry after a failed installer succeeds.
    QTest::addRow("install again after refused prerequisites")
        << downloaded + QStringList {"install refuse", "install"} << S::checkInstallPrerequisites << T::failed << false
        << 2 << "1.1"
        << "0123"
        << "";
    QTest::addRow("install again after a failed installer")
        << downloaded + QStringList {"install installer-fail", "install"} << S::install << T::succeeded << true << 3
        << "1.1"
        << "01234"
        << "";

    // abort and reset
    QTest::addRow("abort while idle") << QStringList {"abort"} << S::checkForUpdate << T::idle << true << 0 << "-"
                                      << ""
                                      << "";
    QTest::addRow("abort after a failure")
        << QStringList {"check fail", "abort"} << S::checkForUpdate << T::failed << true << 0 << "-"
        << "0"
        << "check failed";
    QTest::addRow("abort after success") << downloaded + QStringList {"abort"} << S::checkDownloadedData << T::succeeded
                                         << true << 0 << "1.1"
                                         << "012"
                                         << "";
    // reset returns to checkForUpdate idle and drops the offer and every worker, without
    // notifying.
    QTest::addRow("reset") << installed + QStringList {"reset"} << S::checkForUpdate << T::idle << true << 0 << "-"
                           << ""
                           << "";

    // deferred install
    QTest::addRow("deferred install fires on its module state")
        << downloaded + QStringList {"defer 1", "module 1"} << S::install << T::succeeded << true << 3 << "1.1"
        << "01234"
        << "";
    // A report of a different state leaves the download waiting.
    QTest::addRow("deferred install waits for its module state")
        << downloaded + QStringList {"defer 1", "module 0"} << S::checkDownloadedData << T::succeeded << true << 0
        << "1.1"
        << "012"
        << "";
    // Without a download, the armed install does nothing when its state arrives.
    QTest::addRow("deferred install needs a download")
        << QStringList {"check 1.1", "defer 1", "module 1"} << S::checkForUpdate << T::succeeded << true << 0 << "1.1"
        << "0"
        << "";
    // After the deferred install has fired, a later download is not installed by the same report.
    // The workers 01234 show that the earlier install's workers are still present.
    QTest::addRow("deferred install fires once")
        << downloaded + QStringList {"defer 1", "module 1", "check 1.2", "download", "module 1"}
        << S::checkDownloadedData << T::succeeded << true << 0 << "1.2"
        << "01234"
        << "";
    // Arming while already installed is not used up by the first report, so after the next
    // download the same report installs again.
    QTest::addRow("deferred install stays armed while installed")
        << installed + QStringList {"defer 1", "module 1", "check 1.2", "download", "module 1"} << S::install
        << T::succeeded << true << 3 << "1.2"
        << "01234"
        << "";
    // setInstallOnModuleState(false, ...) disarms it, so the report changes nothing.
    QTest::addRow("deferred install disarmed") << downloaded + QStringList {"defer 1", "defer-off", "module 1"}
                                               << S::checkDownloadedData << T::succeeded << true << 0 << "1.1"
                                               << "012"
                                               << "";
}

void TestModuleUpdateManager::testTransitions()
{
    QFETCH(QStringList, steps);
    QFETCH(ModuleUpdateStage, stage);
    QFETCH(ModuleUpdateState, state);
    QFETCH(bool, result);
    QFETCH(int, notifications);
    QFETCH(QString, version);
    QFETCH(QString, workers);
    QFETCH(QString, errorText);

    Fixture fixture;
    bool lastResult = false;
    for (const QString& step : steps) {
        // Reset before each step, so the expected count covers only the last step.
        fixture.notifications = 0;
        if (step == QLatin1String("defer-off")) {
            fixture.manager.setInstallOnModuleState(false, 1);
            lastResult = true;
            continue;
        }
        lastResult = fixture.run(step);
    }
    QCOMPARE(fixture.manager.stage(), valueOf(stage));
    QCOMPARE(fixture.manager.state(), valueOf(state));
    QCOMPARE(lastResult, result);
    QCOMPARE(fixture.notifications, notifications);
    QCOMPARE(fixture.offeredVersion(), version);
    QCOMPARE(fixture.workers(), workers);
    QCOMPARE(QString::fromStdString(fixture.manager.currentErrorText()), errorText);
    // No step may leave the in-callback flag set once it has returned.
    QVERIFY(!fixture.manager.isInCallback());
}

void TestModuleUpdateManager::testOperationRefusedWhileRunning_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addRow("download") << "download";
    QTest::addRow("install") << "install";
    QTest::addRow("check") << "check";
    QTest::addRow("reset") << "reset";
    QTest::addRow("restore") << "restore";
}

void TestModuleUpdateManager::testOperationRefusedWhileRunning()
{
    QFETCH(QString, operation);

    ScriptedModuleUpdateSerializer::Stored stored;
    // Supplying a serializer means the restore row really calls saveOrRestore on a manager that
    // has one.
    Fixture fixture(std::make_unique<ScriptedModuleUpdateSerializer>(stored, std::make_shared<UpdateJournal>()));
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    QVERIFY(fixture.run(QStringLiteral("download")));

    // A second download runs while the first retrieval is still going on.
    bool nested = true;
    // nested starts true and the counter starts at -1, so the checks below fail if the nested call
    // never ran.
    int notificationsDuring = -1;
    WorkerPlan plan;
    plan.during = [&] {
        const int before = fixture.notifications;
        BaseModuleUpdateManager& manager = fixture.manager;
        if (operation == QLatin1String("download")) {
            nested = manager.download();
        } else if (operation == QLatin1String("install")) {
            nested = manager.install();
        } else if (operation == QLatin1String("check")) {
            nested = manager.check();
        } else if (operation == QLatin1String("reset")) {
            nested = manager.reset();
        } else {
            nested = manager.saveOrRestore(false);
        }
        notificationsDuring = fixture.notifications - before;
        // The nested call must leave the outer download in progress.
        QCOMPARE(manager.stage(), valueOf(ModuleUpdateStage::download));
        QCOMPARE(manager.state(), valueOf(ModuleUpdateState::running));
    };
    fixture.script->push(&Script::retrievers, plan);
    // The outer download still succeeds, and afterwards keeps its three workers.
    QVERIFY(fixture.manager.download());
    QVERIFY(!nested);
    QCOMPARE(notificationsDuring, 0);
    QCOMPARE(fixture.workers(), QStringLiteral("012"));
}

void TestModuleUpdateManager::testResetKeepsInitiatorAndDeferredInstall()
{
    Fixture fixture;
    // Arming the install and reporting state 1 before any download does nothing yet. What the test
    // needs is for both settings to survive the reset.
    fixture.manager.setInitiator(1, 7);
    fixture.manager.setInstallOnModuleState(true, 1);
    fixture.manager.setModuleState(1);
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    QVERIFY(fixture.run(QStringLiteral("reset")));
    QCOMPARE(fixture.manager.initiator(), (UpdateInitiator {1, 7}));
    QCOMPARE(fixture.workers(), QString());

    QVERIFY(fixture.run(QStringLiteral("check 1.2")));
    // Both checkers, the one before the reset and the one after, are created with initiator 1 7,
    // so reset keeps the initiator.
    QCOMPARE(fixture.script->journal->entries().filter(QStringLiteral("createChecker")),
        QStringList({"createChecker 1 7", "createChecker 1 7"}));
    QVERIFY(fixture.run(QStringLiteral("download")));
    // The module already reports state 1: the next report of it installs.
    fixture.manager.setModuleState(1);
    QVERIFY(fixture.manager.isInstalled());
    QVERIFY(fixture.script->journal->contains(QStringLiteral("module state 1")));
}

void TestModuleUpdateManager::testDeferredInstallReportedWhileBusyRunsAfterwards()
{
    Fixture fixture;
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    QVERIFY(fixture.run(QStringLiteral("download")));
    fixture.manager.setInstallOnModuleState(true, 1);

    // The module reports the state while another operation holds the manager.
    WorkerPlan plan;
    plan.during = [&fixture] {
        fixture.manager.setModuleState(1);
        // The report arrives while the retrieval runs, so the install must not start yet.
        QVERIFY(!fixture.manager.isInstalled());
    };
    fixture.script->push(&Script::retrievers, plan);
    QVERIFY(fixture.manager.download());
    // Once that operation is over, the armed install runs, once.
    QVERIFY(fixture.manager.isInstalled());
    QCOMPARE(fixture.script->journal->entries().filter(QStringLiteral("module state 1")).size(), 1);
    fixture.manager.setModuleState(1);
    // The journal count stays at one after a further report, so the deferred install ran exactly
    // once.
    QCOMPARE(fixture.script->journal->entries().filter(QStringLiteral("module state 1")).size(), 1);
}

void TestModuleUpdateManager::testWorkerOutOfRange_data()
{
    QTest::addColumn<qint32>("stage");
    QTest::addColumn<bool>("exists");
    // After a full install, indices 0 to 4 hold workers. Negative indices and indices above 4 give
    // null rather than failing.
    QTest::addRow("-1") << -1 << false;
    QTest::addRow("0") << 0 << true;
    QTest::addRow("4") << 4 << true;
    QTest::addRow("5") << 5 << false;
    QTest::addRow("7") << 7 << false;
}

void TestModuleUpdateManager::testWorkerOutOfRange()
{
    QFETCH(qint32, stage);
    QFETCH(bool, exists);

    Fixture fixture;
    for (const char* step : {"check 1.1", "download", "install"}) {
        QVERIFY(fixture.run(QString::fromLatin1(step)));
    }
    QCOMPARE(fixture.manager.worker(stage) != nullptr, exists);
}

void TestModuleUpdateManager::testInCallback()
{
    Fixture fixture;
    QList<bool> seen;
    // This replaces the fixture's counting callback, so notifications is not updated in this test.
    fixture.manager.setStateChangedCallback([&](BaseModuleUpdateManager* manager) {
        seen.append(manager->isInCallback());
        // The callback may query the manager that calls it.
        seen.append(manager->state() == valueOf(ModuleUpdateState::running) || manager->canDownload());
    });
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    // The check sends two notifications, each adding two flags: that the call is inside the
    // callback, and that the state is running or a download is possible.
    QCOMPARE(seen, (QList<bool> {true, true, true, true}));
    QVERIFY(!fixture.manager.isInCallback());

    // An empty function removes the callback.
    QVERIFY(fixture.manager.setStateChangedCallback({}));
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    // No callback runs after removal, so seen keeps its four entries.
    QCOMPARE(seen.size(), 4);
}

void TestModuleUpdateManager::testProgressOutlivesItsWorker()
{
    Fixture fixture;
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    std::shared_ptr<ModuleUpdateProgress> progress;
    WorkerPlan plan;
    plan.during = [&] {
        // Captured while the retriever is working.
        progress = fixture.manager.currentProgress();
    };
    fixture.script->push(&Script::retrievers, plan);
    QVERIFY(fixture.manager.download());
    QVERIFY(progress);

    // The reset drops the retriever; the progress handed out keeps it until it is let go.
    QVERIFY(fixture.manager.reset());
    QVERIFY(!fixture.script->journal->contains(QStringLiteral("retriever gone")));
    // The values stay readable after reset because the handed-out progress keeps the retriever
    // alive.
    QCOMPARE(progress->value(), quint64(40));
    QCOMPARE(progress->maximum(), quint64(100));
    progress.reset();
    // Dropping the last reference destroys the retriever, which the journal then records.
    QVERIFY(fixture.script->journal->contains(QStringLiteral("retriever gone")));
    // After the reset, the manager has no progress to hand out.
    QVERIFY(!fixture.manager.currentProgress());
}

void TestModuleUpdateManager::testRestore_data()
{
    QTest::addColumn<bool>("withSerializer");
    QTest::addColumn<bool>("restores");
    QTest::addColumn<qint32>("storedStage");
    QTest::addColumn<bool>("result");
    QTest::addColumn<ModuleUpdateStage>("stage");
    QTest::addColumn<ModuleUpdateState>("state");
    QTest::addColumn<QString>("workers");
    QTest::addColumn<bool>("canInstall");

    using S = ModuleUpdateStage;
    using T = ModuleUpdateState;
    // Without a serializer, restore returns false and leaves the downloaded state and its workers
    // as they were.
    QTest::addRow("no serializer") << false << true << 2 << false << S::checkDownloadedData << T::succeeded << "012"
                                   << true;
    // Stored stage 0 restores an offer with only a checker. Stored stage 2 restores a download
    // without its data checker, giving workers 01, and install is possible.
    QTest::addRow("offer") << true << true << 0 << true << S::checkForUpdate << T::succeeded << "0" << false;
    QTest::addRow("download") << true << true << 2 << true << S::checkDownloadedData << T::succeeded << "01" << true;
    // A failed restore returns false and leaves the manager idle and empty, with the earlier
    // download gone as well.
    QTest::addRow("failed restore leaves nothing")
        << true << false << 2 << false << S::checkForUpdate << T::idle << "" << false;
}

void TestModuleUpdateManager::testRestore()
{
    QFETCH(bool, withSerializer);
    QFETCH(bool, restores);
    QFETCH(qint32, storedStage);
    QFETCH(bool, result);
    QFETCH(ModuleUpdateStage, stage);
    QFETCH(ModuleUpdateState, state);
    QFETCH(QString, workers);
    QFETCH(bool, canInstall);

    ScriptedModuleUpdateSerializer::Stored stored;
    stored.restores = restores;
    stored.stage = storedStage;
    stored.initiator = 1;
    stored.version = "2.0";
    auto journal = std::make_shared<UpdateJournal>();
    Fixture fixture(withSerializer ? std::make_unique<ScriptedModuleUpdateSerializer>(stored, journal) : nullptr);
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    QVERIFY(fixture.run(QStringLiteral("download")));
    // Counting restarts after setup, so only notifications from the restore are compared, and none
    // are expected.
    fixture.notifications = 0;

    QCOMPARE(fixture.manager.saveOrRestore(false), result);
    QCOMPARE(fixture.manager.stage(), valueOf(stage));
    QCOMPARE(fixture.manager.state(), valueOf(state));
    QCOMPARE(fixture.workers(), workers);
    QCOMPARE(fixture.manager.canInstall(), canInstall);
    QCOMPARE(fixture.notifications, 0);
    if (result) {
        QCOMPARE(fixture.offeredVersion(), QStringLiteral("2.0"));
        // Only the stored initiator value is set, and the restored initiator pairs it with 0.
        QCOMPARE(fixture.manager.initiator(), (UpdateInitiator {1, 0}));
    }
    // Workers of a failed restore are gone with it; those the manager dropped are gone too.
    const int made = fixture.script->journal->entries().filter(QStringLiteral("createChecker")).size();
    const int gone = fixture.script->journal->entries().count(QStringLiteral("checker gone"));
    // Exactly one checker stays alive when the workers include 0, and none otherwise.
    QCOMPARE(made - gone, workers.contains(QLatin1Char('0')) ? 1 : 0);
}

void TestModuleUpdateManager::testSaveLendsWorkers()
{
    auto journal = std::make_shared<UpdateJournal>();
    Fixture fixture(
        std::make_unique<ScriptedModuleUpdateSerializer>(ScriptedModuleUpdateSerializer::Stored(), journal));
    // Saving from the callback, as the updates manager's listener does, while the download runs.
    fixture.manager.setStateChangedCallback([](BaseModuleUpdateManager* manager) { manager->saveOrRestore(true); });
    QVERIFY(fixture.run(QStringLiteral("check 1.1")));
    QVERIFY(fixture.run(QStringLiteral("download")));
    // One save per notification: two from the check, then three from the download, in the order
    // the stages were reached.
    QCOMPARE(journal->entries(),
        QStringList({"save 0 1 downloaded 0", "save 0 3 downloaded 0", "save 1 1 downloaded 0", "save 2 1 downloaded 0",
            "save 2 3 downloaded 1"}));
    // Saving from inside the callback leaves all three workers with the manager afterwards.
    QCOMPARE(fixture.workers(), QStringLiteral("012"));
}

QTEST_GUILESS_MAIN(TestModuleUpdateManager)
#include "TestModuleUpdateManager.moc"
