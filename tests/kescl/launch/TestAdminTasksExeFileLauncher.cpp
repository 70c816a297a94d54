// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QtTest>

#include "TaskProbeFixture.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/launch/AdminTasksExeFileLauncher.h"
#include "kescl/launch/JoinCommandLineArguments.h"
#include "kescl/launch/QtExeFileLauncher.h"
#include "support/TestChildProcess.h"

namespace
{
// Generous limit for every wait on the real service and on the probe runs it starts.
constexpr int kWaitMs = 60000;
} // namespace

/** The launchers against the real task service, which runs only programs signed by the maker. */
class TestAdminTasksExeFileLauncher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void testTaskOutcome_data();
    void testTaskOutcome();
    void testRejectedSignerStartsDirectly();

private:
    std::unique_ptr<TaskProbeFixture> m_probe;
    std::unique_ptr<TestChildProcess> m_taskwarden;
    QString m_report;
    int m_runs = 0;
};

void TestAdminTasksExeFileLauncher::initTestCase()
{
    // One probe fixture serves all tests, and each test gets its own service in init.
    m_probe = std::make_unique<TaskProbeFixture>();
    QVERIFY(m_probe->isValid());
}

void TestAdminTasksExeFileLauncher::init()
{
    // Each test uses a fresh socket folder, run-1 for the first and run-2 for the next, so one
    // service's socket never meets the next one.
    const QString runDir = m_probe->socketDir() + QStringLiteral("/run-%1").arg(++m_runs);
    qputenv("TAV_ADMIN_SOCKET_DIR", QFile::encodeName(runDir));
    QProcessEnvironment environment = m_probe->environment();
    // The same folder is given both to this process and to the service's environment, so both use
    // one socket path.
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    environment.remove(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"));
    m_taskwarden = std::make_unique<TestChildProcess>(QStringLiteral(TAV_TASKWARDEN), QStringList(), environment);
    // The launcher tries once; the service must be listening before it does.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(adminTasksSocketPath()), kWaitMs);
    m_report = m_probe->newReport();
}

void TestAdminTasksExeFileLauncher::cleanup()
{
    m_taskwarden.reset();
    // Flushes deferred deletions once the service is gone, before the next test starts its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("TAV_ADMIN_SOCKET_DIR");
}

void TestAdminTasksExeFileLauncher::cleanupTestCase()
{
    m_probe.reset();
}

void TestAdminTasksExeFileLauncher::testTaskOutcome_data()
{
    QTest::addColumn<bool>("signedProgram");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("runs");

    // Only the signed probe is run by the service, and this launcher starts nothing itself: the
    // unsigned row fails with no run, while exit 3 fails after one run.
    QTest::addRow("signed, exit 0") << true << "0" << true << 1;
    QTest::addRow("signed, exit 3") << true << "3" << false << 1;
    QTest::addRow("unsigned") << false << "0" << false << 0;
}

void TestAdminTasksExeFileLauncher::testTaskOutcome()
{
    QFETCH(bool, signedProgram);
    QFETCH(QString, exitCode);
    QFETCH(bool, ok);
    QFETCH(int, runs);

    const QString program = signedProgram ? m_probe->signedProbe() : m_probe->unsignedProbe();
    // This launcher takes the arguments already joined into one command line, whereas
    // QtExeFileLauncher below takes a list.
    AdminTasksExeFileLauncher launcher(adminTasksSocketPath(), program,
        joinCommandLineArguments({m_report, QStringLiteral("exit"), exitCode}),
        QtExeFileLauncher::kTaskResultTimeoutMs);
    QSignalSpy finished(&launcher, &AdminTasksExeFileLauncher::finished);
    launcher.launch();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    // Flushing deletions and events after finished shows that tearing down the task brings no
    // second finished.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    // Counts the report lines starting with "ran ", one for each probe run.
    QCOMPARE(TaskProbeFixture::report(m_report).filter(QRegularExpression(QStringLiteral("^ran "))).size(), runs);

    // After finishing, the same launcher may run again.
    launcher.launch();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWaitMs);
    QCOMPARE(finished.at(1).at(0).toBool(), ok);
}

void TestAdminTasksExeFileLauncher::testRejectedSignerStartsDirectly()
{
    // A program the service refuses for its signer is started directly by QtExeFileLauncher, once,
    // and succeeds.
    QtExeFileLauncher launcher(adminTasksSocketPath(), m_probe->foreignProbe(),
        {m_report, QStringLiteral("exit"), QStringLiteral("0"), QStringLiteral("a folder")});
    QSignalSpy finished(&launcher, &QtExeFileLauncher::finished);
    launcher.launch();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    const QStringList report = TaskProbeFixture::report(m_report);
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^ran "))).size(), 1);
    // The argument holding a blank arrives as one argument, not split at the blank.
    QVERIFY(report.contains(QStringLiteral("arg a folder")));
}

QTEST_GUILESS_MAIN(TestAdminTasksExeFileLauncher)
#include "TestAdminTasksExeFileLauncher.moc"
