// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <future>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "TaskProbeFixture.h"
#include "client/updates/workers/QtAppModuleUpdateDataAsExecutableInstaller2.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "platform/AbstractProgramFolderLock.h"
#include "support/TestChildProcess.h"
#include "support/TestFiles.h"
#include "support/TestOwnUser.h"

namespace
{
// Upper bound, in milliseconds, for the waits that expect something to happen: a child's socket, a
// log line, the install future or a service exit.
constexpr int kWaitMs = 60000;
/** What taskwarden ends with, instead of starting itself again, when an update asks for its restart. */
constexpr int kRestartExitStatus = 75;

// Reads a probe report or a service log through the fixture, one entry per line; the tests then
// filter these entries by a prefix such as "ran ", "arg " or "task ".
QStringList lines(const QString& path)
{
    return TaskProbeFixture::report(path);
}

// Counts the "ran " lines of a report, that is, how often the probe installer started for that
// report; 0 means it never started, as when the service refuses it.
int probeRuns(const QString& report)
{
    return lines(report).filter(QRegularExpression(QStringLiteral("^ran "))).size();
}
} // namespace

/**
 * The installer worker with a stand-in task service speaking the real wire format, with the real
 * taskwarden, and with no service at all. install runs on a thread of its own, as on the update
 * worker, where no event loop runs.
 */
class TestQtAppModuleUpdateDataAsExecutableInstaller2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void testFakeService_data();
    void testFakeService();
    void testAbortWhileServiceRuns();
    void testKilledServiceOutcomeLearned_data();
    void testKilledServiceOutcomeLearned();
    void testNoService_data();
    void testNoService();
    void testTaskwarden_data();
    void testTaskwarden();

private:
    /** Runs install on a thread of its own and gives its result. */
    static bool installOnWorker(QtAppModuleUpdateDataAsExecutableInstaller2& installer);
    // Starts the fake task server on this run's socket path with m_log as its log and mode
    // appended to its arguments; gives null unless it prints "ready".
    std::unique_ptr<TestChildProcess> startFakeService(const QStringList& mode);
    /** A copy of the built taskwarden in a program folder of this run's own; "" when it cannot be made. */
    QString copyService() const;

    // Made once per test case and dropped in cleanupTestCase; it supplies the signed and unsigned
    // probe installers, their environment, a scratch folder and fresh report paths.
    std::unique_ptr<TaskProbeFixture> m_probe;
    // Socket paths have a short length limit: this test's own temporary folders are named too long.
    QTemporaryDir m_sockets {TestFiles::socketFolderTemplate()};
    // This test function's socket folder, a fresh "run-N" folder under m_sockets set by init, so a
    // socket left by one test is not found by the next.
    QString m_socketDir;
    // The log where the fake service records the tasks it receives, one log per test function.
    QString m_log;
    // Raised by init before each test function; it numbers the socket folder, the service log and
    // the service copy, so no two test functions share them.
    int m_runs = 0;
};

void TestQtAppModuleUpdateDataAsExecutableInstaller2::initTestCase()
{
    m_probe = std::make_unique<TaskProbeFixture>();
    // Every test dereferences the fixture, so an invalid one stops the run here.
    QVERIFY(m_probe->isValid());
    QVERIFY(m_sockets.isValid());
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::init()
{
    // The tests take adminTasksSocketPath() under this variable, so each test function gets its
    // own socket folder: the third function run, for example, uses "run-3" inside m_sockets.
    m_socketDir = m_sockets.filePath(QStringLiteral("run-%1").arg(++m_runs));
    qputenv("TAV_ADMIN_SOCKET_DIR", QFile::encodeName(m_socketDir));
    m_log = m_probe->dir() + QStringLiteral("/service-%1.log").arg(m_runs);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::cleanup()
{
    // Removed so that nothing after the test function still sees this run's socket folder.
    qunsetenv("TAV_ADMIN_SOCKET_DIR");
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::cleanupTestCase()
{
    m_probe.reset();
}

QString TestQtAppModuleUpdateDataAsExecutableInstaller2::copyService() const
{
    // Each run gets its own "service-N-program" folder, so a copy replaced or locked in one test
    // does not carry into the next.
    const QString service = m_probe->dir() + QStringLiteral("/service-%1-program/taskwarden").arg(m_runs);
    // QFile::copy does not overwrite an existing target; the per-run folder name keeps the target
    // new.
    if (!QDir().mkpath(QFileInfo(service).path()) || !QFile::copy(QStringLiteral(TAV_TASKWARDEN), service)) {
        return {};
    }
    return service;
}

bool TestQtAppModuleUpdateDataAsExecutableInstaller2::installOnWorker(
    QtAppModuleUpdateDataAsExecutableInstaller2& installer)
{
    // std::launch::async puts install on a new thread with no Qt event loop, and get() blocks
    // until it returns, which keeps the installer reference valid for the whole call.
    return std::async(std::launch::async, [&installer] { return installer.install(); }).get();
}

std::unique_ptr<TestChildProcess> TestQtAppModuleUpdateDataAsExecutableInstaller2::startFakeService(
    const QStringList& mode)
{
    // The fake server makes its socket inside m_socketDir, which only exists once made here.
    QDir().mkpath(m_socketDir);
    auto service = std::make_unique<TestChildProcess>(QStringLiteral(TAV_FAKE_TASK_SERVER),
        QStringList {adminTasksSocketPath(), m_log} + mode, m_probe->environment());
    // Waiting for "ready" means the socket listens before the installer connects; an empty result
    // is taken as failure.
    if (service->waitForLine(QStringLiteral("ready")).isEmpty()) {
        return nullptr;
    }
    return service;
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testFakeService_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<int>("runs");

    // With "run" the probe starts once and its exit code decides the outcome: 0 succeeds with no
    // error text, 3 gives the generic setup error.
    QTest::addRow("installer exits 0") << QStringList {"run"} << "0" << true << "" << 1;
    QTest::addRow("installer exits 3") << QStringList {"run"} << "3" << false << "Unknown setup error: 3" << 1;
    // Refused by the service: never started directly instead, although that is allowed here.
    QTest::addRow("signer refused") << QStringList {"error", "signature_check_failure"} << "0" << false
                                    << "signature_check_failure" << 0;
    // With "close" the install fails with the generic text and the probe never starts.
    QTest::addRow("connection lost") << QStringList {"close"} << "0" << false << "Unexpected Error" << 0;
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testFakeService()
{
    QFETCH(QStringList, mode);
    QFETCH(QString, exitCode);
    QFETCH(bool, ok);
    QFETCH(QString, errorText);
    QFETCH(int, runs);

    const std::unique_ptr<TestChildProcess> service = startFakeService(mode);
    QVERIFY(service);
    const QString report = m_probe->newReport();
    // For example "<report> exit 3": the text the probe reads, the report path first.
    const QString parameters = report + QStringLiteral(" exit ") + exitCode;
    // The last argument is false, the value testNoService gives for a service that is not
    // required; the service is present here all the same.
    QtAppModuleUpdateDataAsExecutableInstaller2 installer(
        adminTasksSocketPath(), m_probe->signedProbe().toStdString(), parameters.toStdString(), true, false);
    installer.setProgramFolder(m_probe->dir());
    QCOMPARE(installOnWorker(installer), ok);
    QCOMPARE(QString::fromStdString(installer.errorText()), errorText);
    QCOMPARE(probeRuns(report), runs);
    // The installer and its argument text reach the service as they are.
    QCOMPARE(lines(m_log).value(0), QStringLiteral("task ") + m_probe->signedProbe() + QLatin1Char(' ') + parameters);
    // Exactly one task line: the installer sends once and does not send again after a refusal or a
    // lost connection.
    QCOMPARE(lines(m_log).filter(QStringLiteral("task ")).size(), 1);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testAbortWhileServiceRuns()
{
    // A service that takes the task and never answers while the test runs.
    const std::unique_ptr<TestChildProcess> service
        = startFakeService({QStringLiteral("late"), QStringLiteral("600000")});
    QVERIFY(service);
    const QString report = m_probe->newReport();
    QtAppModuleUpdateDataAsExecutableInstaller2 installer(adminTasksSocketPath(), m_probe->signedProbe().toStdString(),
        (report + QStringLiteral(" exit 0")).toStdString(), true, false);
    installer.setProgramFolder(m_probe->dir());
    std::future<bool> installed = std::async(std::launch::async, [&installer] { return installer.install(); });
    // Waiting for the logged task makes the abort below land while install waits for the answer,
    // not before it has connected.
    QTRY_COMPARE_WITH_TIMEOUT(lines(m_log).filter(QStringLiteral("task ")).size(), 1, kWaitMs);
    // Still polling: the result has not come.
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);

    // abort() must be accepted; install then has to leave its wait, give false and report
    // "aborted", and the probe never starts since the service never ran it.
    QVERIFY(installer.progress()->abort());
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    QVERIFY(!installed.get());
    QCOMPARE(QString::fromStdString(installer.errorText()), QStringLiteral("aborted"));
    QCOMPARE(probeRuns(report), 0);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testKilledServiceOutcomeLearned_data()
{
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<bool>("sharedFolder");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorText");

    QTest::addRow("installer goes on and succeeds") << "0" << true << true << "";
    QTest::addRow("installer goes on and fails") << "3" << true << false << "Unknown setup error: 3";
    // A per-user program beside a service of its own folder: the service's record tells.
    QTest::addRow("per-user program, installer succeeds") << "0" << false << true << "";
    QTest::addRow("per-user program, installer fails") << "3" << false << false << "Unknown setup error: 3";
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testKilledServiceOutcomeLearned()
{
    QFETCH(QString, exitCode);
    QFETCH(bool, sharedFolder);
    QFETCH(bool, ok);
    QFETCH(QString, errorText);
    if (!sharedFolder && !TestOwnUser::isSuperuser()) {
        QSKIP("a program learns of the service's folder only from a socket folder of the superuser's");
    }

    // The service's own folder is a copy's, so that its install lock stays in the test's scratch.
    const QString service = copyService();
    QVERIFY(!service.isEmpty());
    QProcessEnvironment environment = m_probe->environment();
    // Inserted here because the child gets the fixture's environment, not this process's.
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_socketDir);
    TestChildProcess taskwarden(service, QStringList(), environment);
    // The socket file appearing is what shows the service listens.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(adminTasksSocketPath()), kWaitMs);
    const QString report = m_probe->newReport();
    // With "wait-file" the probe holds until the go file exists, so the service can be killed
    // while the installer is still running.
    const QString go = report + QStringLiteral(".go");
    QtAppModuleUpdateDataAsExecutableInstaller2 installer(adminTasksSocketPath(), m_probe->signedProbe().toStdString(),
        (report + QStringLiteral(" wait-file ") + go + QLatin1Char(' ') + exitCode).toStdString(), true, false);
    // Shared: the program folder is the service copy's folder, where its install lock sits;
    // otherwise it is the probe's scratch, and the service's record decides.
    installer.setProgramFolder(sharedFolder ? QFileInfo(service).path() : m_probe->dir());
    std::future<bool> installed = std::async(std::launch::async, [&installer] { return installer.install(); });
    // One "ran" line shows the probe has started before the service is killed.
    QTRY_COMPARE_WITH_TIMEOUT(probeRuns(report), 1, kWaitMs);

    // The service dies while its installer runs; the installer goes on.
    taskwarden.kill();
    // After the kill, install keeps waiting for the installer instead of failing on the lost
    // connection.
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
    // Making the go file releases the probe, which then ends with exitCode.
    QFile goFile(go);
    QVERIFY(goFile.open(QIODevice::WriteOnly));
    goFile.close();
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    QCOMPARE(installed.get(), ok);
    QCOMPARE(QString::fromStdString(installer.errorText()), errorText);
    // Still 1: the outcome is learned without the probe being started a second time.
    QCOMPARE(probeRuns(report), 1);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testNoService_data()
{
    QTest::addColumn<bool>("signedInstaller");
    QTest::addColumn<bool>("serviceRequired");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QStringList>("arguments");

    // With the service required and no socket, install fails before any start, so no "arg" lines
    // appear.
    QTest::addRow("service required") << true << true << "exit 0" << false << "Update service is not available"
                                      << QStringList();
    // Parameters split at each single blank, so the double blank between "a" and "b" yields an
    // empty argument, seen as the line "arg ".
    QTest::addRow("direct, split at every blank")
        << true << false << "exit 0 a  b" << true << "" << QStringList {"arg exit", "arg 0", "arg a", "arg ", "arg b"};
    // The direct start's text begins in lower case, while the service rows' text begins with
    // "Unknown".
    QTest::addRow("direct, exit 3") << true << false << "exit 3" << false << "unknown setup error: 3"
                                    << QStringList {"arg exit", "arg 3"};
    // Verified again before a direct start, whatever checked it when it was downloaded.
    QTest::addRow("direct, unsigned") << false << false << "exit 0" << false << "Signature check failure."
                                      << QStringList();
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testNoService()
{
    QFETCH(bool, signedInstaller);
    QFETCH(bool, serviceRequired);
    QFETCH(QString, command);
    QFETCH(bool, ok);
    QFETCH(QString, errorText);
    QFETCH(QStringList, arguments);

    const QString report = m_probe->newReport();
    const QString program = signedInstaller ? m_probe->signedProbe() : m_probe->unsignedProbe();
    // No service starts in this test, and init makes no folder, so the socket path names nothing.
    QtAppModuleUpdateDataAsExecutableInstaller2 installer(adminTasksSocketPath(), program.toStdString(),
        (report + QLatin1Char(' ') + command).toStdString(), true, serviceRequired);
    installer.setProgramFolder(m_probe->dir());
    QCOMPARE(installOnWorker(installer), ok);
    QCOMPARE(QString::fromStdString(installer.errorText()), errorText);
    QCOMPARE(lines(report).filter(QRegularExpression(QStringLiteral("^arg "))), arguments);
    // The probe runs once exactly in the rows where it printed arguments; refused rows leave both
    // empty.
    QCOMPARE(probeRuns(report), arguments.isEmpty() ? 0 : 1);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testTaskwarden_data()
{
    QTest::addColumn<bool>("signedInstaller");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<bool>("replacesService");
    QTest::addColumn<bool>("restarted");

    QTest::addRow("installed, service restarts") << true << "0" << true << "" << true << true;
    QTest::addRow("installed, service unchanged") << true << "0" << true << "" << false << false;
    // The installer fails, but the service was replaced, so it still restarts.
    QTest::addRow("installer exits 3") << true << "3" << false << "Unknown setup error: 3" << true << true;
    // The service refuses the unsigned installer: nothing is replaced, so the service goes on
    // running.
    QTest::addRow("signer refused") << false << "0" << false << "signature_check_failure" << true << false;
}

void TestQtAppModuleUpdateDataAsExecutableInstaller2::testTaskwarden()
{
    QFETCH(bool, signedInstaller);
    QFETCH(QString, exitCode);
    QFETCH(bool, ok);
    QFETCH(QString, errorText);
    QFETCH(bool, replacesService);
    QFETCH(bool, restarted);

    // The service runs from a copy, which the installer replaces as a new version would.
    const QString service = copyService();
    QVERIFY(!service.isEmpty());
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_socketDir);
    // With this set, a wanted restart shows as an exit with kRestartExitStatus, which waitForExit
    // below checks.
    environment.insert(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"), QString::number(kRestartExitStatus));
    TestChildProcess taskwarden(service, QStringList(), environment);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(adminTasksSocketPath()), kWaitMs);

    const QString report = m_probe->newReport();
    const QString program = signedInstaller ? m_probe->signedProbe() : m_probe->unsignedProbe();
    // For example "<report> replace <built> <copy> 0": the probe puts the built service over the
    // running copy and then exits with the code.
    const QString work = replacesService
        ? QStringLiteral(" replace %1 %2 %3").arg(QStringLiteral(TAV_TASKWARDEN), service, exitCode)
        : QStringLiteral(" exit ") + exitCode;
    QtAppModuleUpdateDataAsExecutableInstaller2 installer(
        adminTasksSocketPath(), program.toStdString(), (report + work).toStdString(), true, false);
    installer.setProgramFolder(m_probe->dir());
    QCOMPARE(installOnWorker(installer), ok);
    QCOMPARE(QString::fromStdString(installer.errorText()), errorText);
    // The service refuses an unsigned installer before any start.
    QCOMPARE(probeRuns(report), signedInstaller ? 1 : 0);
    if (restarted) {
        // The client has gone with install: the service restarts (once it has run for 10 s).
        QCOMPARE(taskwarden.waitForExit(kWaitMs), kRestartExitStatus);
    } else {
        // With the service neither replaced nor failing, no restart follows: it must still run
        // once install has returned.
        QVERIFY(taskwarden.isRunning());
    }
}

QTEST_GUILESS_MAIN(TestQtAppModuleUpdateDataAsExecutableInstaller2)
#include "TestQtAppModuleUpdateDataAsExecutableInstaller2.moc"
