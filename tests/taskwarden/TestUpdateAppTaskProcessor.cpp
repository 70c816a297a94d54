// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QTest>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "kescl/admintasks/AdminTaskClientUid.h"
#include "platform/AbstractProgramFolderLock.h"
#include "support/linux/TestUnusableLock.h"
#include "taskwarden/UpdateAppTaskProcessor.h"

// Drives an UpdateAppTaskProcessor in-process against a temporary program folder. The tests check
// signature refusals, waiting for the update, the second program run after it, restart requests,
// the program-folder lock and the client uid passed to the programs.
class TestUpdateAppTaskProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void testUpdate_data();
    void testUpdate();
    void testUpdateWaitsWhileFolderLocked();
    void testUpdateProgramHoldsFolderLock();
    void testBothProgramsToldTheClient();
    void testUnusableLockFailsAtOnce_data();
    void testUnusableLockFailsAtOnce();
    void testWaitForHeldLockEnds();

private:
    /** An update task whose program reports to report and ends with code 4 once go exists. */
    AdminTask waitingUpdate(const QString& report, const QString& go) const;

    TaskProbeFixture* m_probe = nullptr;
};

void TestUpdateAppTaskProcessor::initTestCase()
{
    m_probe = new TaskProbeFixture;
    QVERIFY(m_probe->isValid());
}

void TestUpdateAppTaskProcessor::cleanupTestCase()
{
    delete m_probe;
}

// Each row gives how the update task is built, then the error, exit code, restart signal and
// second-program run that the processor must produce.
void TestUpdateAppTaskProcessor::testUpdate_data()
{
    QTest::addColumn<bool>("updateSigned");
    QTest::addColumn<bool>("updateWaited");
    QTest::addColumn<int>("updateCode");
    QTest::addColumn<bool>("after");
    QTest::addColumn<bool>("afterSigned");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("restartRequested");
    QTest::addColumn<bool>("afterRan");

    QTest::addRow("waited update exits 2, restart")
        << true << true << 2 << false << false << true << "" << 2 << true << false;
    QTest::addRow("waited update exits 0, no restart asked")
        << true << true << 0 << false << false << false << "" << 0 << false << false;
    // Not waited for, it would run on without the folder's lock, beside the next installer.
    QTest::addRow("not waited: refused, nothing runs")
        << true << false << 6 << false << false << true << "unknown" << 0 << false << false;
    // The same unwaited update as the refused row, but with a second program to run after it: the
    // update is then waited for, its exit code 6 is reported, and the restart is requested.
    QTest::addRow("second program makes the update waited")
        << true << false << 6 << true << true << true << "" << 6 << true << true;
    // An unsigned update is refused before anything runs, and no restart is requested although one
    // was asked for.
    QTest::addRow("update signer refused")
        << false << true << 0 << true << true << true << "signature_check_failure" << 0 << false << false;
    // The update runs and its code 3 is reported, but the unsigned second program is refused: its
    // error wins, no restart comes, and the second program never runs.
    QTest::addRow("second program's signer refused")
        << true << true << 3 << true << false << true << "signature_check_failure" << 3 << false << false;
}

void TestUpdateAppTaskProcessor::testUpdate()
{
    QFETCH(bool, updateSigned);
    QFETCH(bool, updateWaited);
    QFETCH(int, updateCode);
    QFETCH(bool, after);
    QFETCH(bool, afterSigned);
    QFETCH(bool, restart);
    QFETCH(QString, error);
    QFETCH(int, exitCode);
    QFETCH(bool, restartRequested);
    QFETCH(bool, afterRan);

    const QString updateReport = m_probe->newReport();
    const QString afterReport = m_probe->newReport();
    AdminTask task = makeCreateProcessTask(updateSigned ? m_probe->signedProbe() : m_probe->unsignedProbe(),
        TaskProbeFixture::probeArgs(updateReport, {QStringLiteral("exit"), QString::number(updateCode)}), updateWaited,
        9);
    task.type = AdminTaskType::UpdateApp;
    task.updateApp.createProcessAfterUpdate = after;
    task.updateApp.createProcess
        = makeCreateProcessTask(afterSigned ? m_probe->signedProbe() : m_probe->unsignedProbe(),
            TaskProbeFixture::probeArgs(afterReport, {QStringLiteral("exit"), QStringLiteral("0")}), true)
              .createProcess;
    task.updateApp.restartServerAfterUpdate = restart;

    UpdateAppTaskProcessor processor;
    QTemporaryDir folder;
    processor.setProgramFolder(folder.path());
    QStringList emitted;
    // Signals are recorded in arrival order, so the checks below can see that finished came first
    // and came once.
    connect(&processor, &AdminTaskProcessor::finished, this, [&] { emitted << QStringLiteral("finished"); });
    connect(&processor, &AdminTaskProcessor::restartRequested, this, [&] { emitted << QStringLiteral("restart"); });
    processor.process(task);
    QTRY_VERIFY_WITH_TIMEOUT(emitted.contains(QStringLiteral("finished")), 60000);
    // Lets any signal still pending after finished be delivered before the counts are checked.
    QCoreApplication::processEvents();

    QCOMPARE(emitted.value(0), QStringLiteral("finished"));
    QCOMPARE(emitted.count(QStringLiteral("finished")), 1);
    QCOMPARE(emitted.contains(QStringLiteral("restart")), restartRequested);
    const AdminTaskResult result = processor.result();
    QCOMPARE(result.type, AdminTaskType::UpdateApp);
    QCOMPARE(result.id, 9u);
    QCOMPARE(QString::fromStdString(result.error), error);
    QCOMPARE(result.createProcess.exitCode, exitCode);
    QCOMPARE(!TaskProbeFixture::report(afterReport).isEmpty(), afterRan);
    // The update's report is checked only where it cannot have run: it was unsigned, or it was not
    // waited for and had no second program.
    if (!updateSigned || (!updateWaited && !after)) {
        QVERIFY(TaskProbeFixture::report(updateReport).isEmpty());
    }
}

// A waited-for update with id 5. The probe writes its report, waits until the file go exists, then
// exits with code 4, so a test controls when it ends.
AdminTask TestUpdateAppTaskProcessor::waitingUpdate(const QString& report, const QString& go) const
{
    AdminTask task = makeCreateProcessTask(m_probe->signedProbe(),
        TaskProbeFixture::probeArgs(report, {QStringLiteral("wait-file"), go, QStringLiteral("4")}), true, 5);
    task.type = AdminTaskType::UpdateApp;
    return task;
}

void TestUpdateAppTaskProcessor::testUpdateWaitsWhileFolderLocked()
{
    // Another installer of the program folder runs, for instance one a killed service left.
    QTemporaryDir folder;
    // A second lock object on the same folder stands in for the other installer.
    auto other = AbstractProgramFolderLock::create(folder.path());
    QVERIFY(other && other->tryLock());
    const QString report = m_probe->newReport();
    const QString go = m_probe->dir() + QStringLiteral("/go-waits");
    UpdateAppTaskProcessor processor;
    processor.setProgramFolder(folder.path());
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    processor.process(waitingUpdate(report, go));
    // After 1.5 seconds with no report and no finished signal, the processor is still waiting for
    // the lock.
    QTest::qWait(1500);
    QVERIFY(TaskProbeFixture::report(report).isEmpty());
    QCOMPARE(finished.count(), 0);

    // Releasing the other lock lets the update start; the go file then lets it end with code 4.
    other.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(report).isEmpty(), 30000);
    QFile goFile(go);
    QVERIFY(goFile.open(QIODevice::WriteOnly));
    goFile.close();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QCOMPARE(processor.result().error, std::string());
    QCOMPARE(processor.result().createProcess.exitCode, 4);
}

void TestUpdateAppTaskProcessor::testUpdateProgramHoldsFolderLock()
{
    QTemporaryDir folder;
    const QString report = m_probe->newReport();
    const QString go = m_probe->dir() + QStringLiteral("/go-holds");
    UpdateAppTaskProcessor processor;
    processor.setProgramFolder(folder.path());
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    processor.process(waitingUpdate(report, go));
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(report).isEmpty(), 30000);
    auto second = AbstractProgramFolderLock::create(folder.path());
    QVERIFY(second);
    // While the update program runs, the folder's lock cannot be taken, so the processor holds it
    // for the whole run.
    QVERIFY(!second->tryLock());

    QFile goFile(go);
    QVERIFY(goFile.open(QIODevice::WriteOnly));
    goFile.close();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    // Once finished, the lock is free again.
    QVERIFY(second->tryLock());
}

void TestUpdateAppTaskProcessor::testBothProgramsToldTheClient()
{
    const QString variable = QString::fromLatin1(kAdminTaskClientUidVariable);
    const QString updateReport = m_probe->newReport();
    const QString afterReport = m_probe->newReport();
    AdminTask task = makeCreateProcessTask(
        m_probe->signedProbe(), TaskProbeFixture::probeArgs(updateReport, {QStringLiteral("env"), variable}), false, 3);
    task.type = AdminTaskType::UpdateApp;
    task.updateApp.createProcessAfterUpdate = true;
    task.updateApp.createProcess = makeCreateProcessTask(
        m_probe->signedProbe(), TaskProbeFixture::probeArgs(afterReport, {QStringLiteral("env"), variable}), false)
                                       .createProcess;
    QTemporaryDir folder;
    UpdateAppTaskProcessor processor;
    processor.setProgramFolder(folder.path());
    // The uid 65534 is the value both programs must be given in the variable.
    processor.setClientUid(65534);
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    // Whoever started the service may not speak for its clients.
    qputenv(kAdminTaskClientUidVariable, "0");
    processor.process(task);
    const bool ended = finished.wait(60000);
    // Unset before the QVERIFY, so a failed wait does not leave the variable set for later tests.
    qunsetenv(kAdminTaskClientUidVariable);
    QVERIFY(ended);
    QCOMPARE(processor.result().error, std::string());
    const QStringList told {QStringLiteral("env %1=65534").arg(variable)};
    QCOMPARE(TaskProbeFixture::reportedVariables(updateReport), told);
    // The second program is not waited for, so its report may only appear after finished; it is
    // polled.
    QTRY_COMPARE_WITH_TIMEOUT(TaskProbeFixture::reportedVariables(afterReport), told, 30000);
}

void TestUpdateAppTaskProcessor::testUnusableLockFailsAtOnce_data()
{
    // Rows carry a "kind" column naming each way of making the lock unusable.
    TestUnusableLock::addRows();
}

void TestUpdateAppTaskProcessor::testUnusableLockFailsAtOnce()
{
    QFETCH(QString, kind);
    const QString cannot = TestUnusableLock::cannotMake(kind);
    // Skipped where this kind of unusable lock cannot be made on this machine.
    if (!cannot.isEmpty()) {
        QSKIP(qPrintable(cannot));
    }
    QTemporaryDir folder;
    QVERIFY(TestUnusableLock::make(folder.path(), kind));
    const QString report = m_probe->newReport();
    UpdateAppTaskProcessor processor;
    processor.setProgramFolder(folder.path());
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    // Answered once the program is checked, without any wait: nothing can ever take this lock.
    processor.process(waitingUpdate(report, m_probe->dir() + QStringLiteral("/go-never")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    // The refusal must come from the unusable lock and not from a wait that ran out.
    QVERIFY2(!processor.refusal().contains("too long"), processor.refusal().constData());
    QCOMPARE(processor.result().error, std::string("unknown"));
    QVERIFY2(processor.refusal().contains("cannot be used"), processor.refusal().constData());
    QVERIFY(!processor.hasStartedProgram());
    QVERIFY(TaskProbeFixture::report(report).isEmpty());
}

void TestUpdateAppTaskProcessor::testWaitForHeldLockEnds()
{
    // The sender of another task holds the lock and does not let go: this task gets its answer.
    QTemporaryDir folder;
    auto other = AbstractProgramFolderLock::create(folder.path());
    QVERIFY(other && other->tryLock());
    const QString report = m_probe->newReport();
    UpdateAppTaskProcessor processor;
    processor.setProgramFolder(folder.path());
    // A short lock wait, so the task gives up soon while the other lock is still held.
    processor.setLockWait(1000);
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    processor.process(waitingUpdate(report, m_probe->dir() + QStringLiteral("/go-held")));
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(processor.result().error, std::string("unknown"));
    QVERIFY(!processor.refusal().isEmpty());
    QVERIFY(TaskProbeFixture::report(report).isEmpty());
    // The other holder keeps its lock: the processor gave up without taking it.
    QVERIFY(other->isLocked());
}

QTEST_GUILESS_MAIN(TestUpdateAppTaskProcessor)
#include "TestUpdateAppTaskProcessor.moc"
