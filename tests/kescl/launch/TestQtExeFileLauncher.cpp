// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QtTest>

#include "kescl/launch/QtExeFileLauncher.h"
#include "platform/AbstractProgramFolderLock.h"
#include "support/TestChildProcess.h"
#include "support/linux/TestUnusableLock.h"

namespace
{
constexpr int kWaitMs = 60000;
} // namespace

/**
 * The launcher against a fake task server process speaking the real wire format, with a probe
 * program that notes each of its runs in a report file.
 */
class TestQtExeFileLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testNoServerStartsDirectly();
    void testTaskOutcome_data();
    void testTaskOutcome();
    void testLateResultIgnored();
    void testQuoteSkipsTaskService();
    void testCrashingProgramFinishesOnce();
    void testMissingProgramFinishesOnce();
    void testInstallerStartsOnceFolderIsFree_data();
    void testInstallerStartsOnceFolderIsFree();
    void testUnusableLockFailsAtOnce_data();
    void testUnusableLockFailsAtOnce();

private:
    bool startServer(const QString& mode, const QString& param = {});
    QString socketPath() const;
    QStringList probeArguments(const QStringList& command) const;
    QStringList reportLines(const QString& prefix) const;
    QStringList serverLog(const QString& prefix) const;
    /** Launches, lets every run end and its signals arrive, and checks that finished came once. */
    void launchOnce(QtExeFileLauncher& launcher, bool& ok);

    // A fresh temporary folder for each test holds the socket, the server log and the probe's
    // report; every path below lies in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestChildProcess> m_server;
};

void TestQtExeFileLauncher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestQtExeFileLauncher::cleanup()
{
    // The server goes first because its socket and log live in the folder that is removed last.
    m_server.reset();
    // Released task clients are deleted from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

bool TestQtExeFileLauncher::startServer(const QString& mode, const QString& param)
{
    // The fake server gets the socket to listen on, the log to write and a mode naming how it
    // answers, plus an optional parameter for that mode.
    QStringList arguments {socketPath(), m_dir->filePath(QStringLiteral("server.log")), mode};
    if (!param.isEmpty()) {
        arguments << param;
    }
    m_server = std::make_unique<TestChildProcess>(
        QStringLiteral(TAV_FAKE_TASK_SERVER), arguments, QProcessEnvironment::systemEnvironment());
    // Startup counts as done only once the server prints ready; an empty line back counts as
    // failure.
    return !m_server->waitForLine(QStringLiteral("ready")).isEmpty();
}

QString TestQtExeFileLauncher::socketPath() const
{
    return m_dir->filePath(QStringLiteral("tasks.sock"));
}

QStringList TestQtExeFileLauncher::probeArguments(const QStringList& command) const
{
    // The probe takes the report file as its first argument, so the report path is put before the
    // command.
    return QStringList {m_dir->filePath(QStringLiteral("report.txt"))} + command;
}

QStringList TestQtExeFileLauncher::reportLines(const QString& prefix) const
{
    QFile file(m_dir->filePath(QStringLiteral("report.txt")));
    // A report not yet written gives an empty list, which the tests read as no run.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Keeps only the lines whose start matches prefix, taken as a regular expression.
    return QString::fromUtf8(file.readAll())
        .split(QLatin1Char('\n'))
        .filter(QRegularExpression(QLatin1Char('^') + prefix));
}

QStringList TestQtExeFileLauncher::serverLog(const QString& prefix) const
{
    QFile file(m_dir->filePath(QStringLiteral("server.log")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Same reading as reportLines, but over the fake server's log, where each task it receives
    // shows as a line starting with task.
    return QString::fromUtf8(file.readAll())
        .split(QLatin1Char('\n'))
        .filter(QRegularExpression(QLatin1Char('^') + prefix));
}

// QVERIFY and QCOMPARE return from this helper on failure, so it reports through ok, and callers
// check QTest::currentTestFailed before using ok.
void TestQtExeFileLauncher::launchOnce(QtExeFileLauncher& launcher, bool& ok)
{
    QSignalSpy finished(&launcher, &QtExeFileLauncher::finished);
    launcher.launch();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    // After finished, a child process of the launcher may still be running; waiting for each one
    // lets any signal from its end arrive before the count is checked.
    for (QProcess* process : launcher.findChildren<QProcess*>()) {
        if (process->state() != QProcess::NotRunning) {
            QVERIFY(process->waitForFinished(kWaitMs));
        }
    }
    // Events first, then deferred deletions, then events again, so that signals raised while
    // released objects are deleted are also delivered.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A second finished, whether from a process ending or an object being deleted, would show up
    // here.
    QCOMPARE(finished.count(), 1);
    ok = finished.at(0).at(0).toBool();
}

void TestQtExeFileLauncher::testNoServerStartsDirectly()
{
    QtExeFileLauncher launcher(
        socketPath(), QStringLiteral(TAV_TASK_PROBE), probeArguments({QStringLiteral("exit"), QStringLiteral("0")}));
    bool ok = false;
    launchOnce(launcher, ok);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ok, true);
    QCOMPARE(reportLines(QStringLiteral("ran")).size(), 1);
}

void TestQtExeFileLauncher::testTaskOutcome_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("expected");

    // runs counts the task service's run and the direct one alike.
    QTest::addRow("task succeeds") << "run" << QString() << "0" << 1 << 1 << true;
    // When the server answers with an error, the launcher falls back to one direct run, which
    // decides the outcome.
    QTest::addRow("signer rejected") << "error"
                                     << "signature_check_failure"
                                     << "0" << 1 << 1 << true;
    QTest::addRow("not available") << "error"
                                   << "not_available"
                                   << "0" << 1 << 1 << true;
    // The service's run exits 3, so the launcher runs the probe again directly; that run also
    // exits 3, and the result is false.
    QTest::addRow("exit 3 runs twice, second decides") << "run" << QString() << "3" << 1 << 2 << false;
    QTest::addRow("connection closed after the task") << "close" << QString() << "0" << 1 << 1 << true;
    // With the connection closed before any task, the server logs no task and the probe runs once
    // directly.
    QTest::addRow("connection closed at once") << "close-at-once" << QString() << "0" << 0 << 1 << true;
}

void TestQtExeFileLauncher::testTaskOutcome()
{
    QFETCH(QString, mode);
    QFETCH(QString, param);
    QFETCH(QString, exitCode);
    QFETCH(int, tasks);
    QFETCH(int, runs);
    QFETCH(bool, expected);
    QVERIFY(startServer(mode, param));

    QtExeFileLauncher launcher(
        socketPath(), QStringLiteral(TAV_TASK_PROBE), probeArguments({QStringLiteral("exit"), exitCode}));
    bool ok = false;
    launchOnce(launcher, ok);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ok, expected);
    QCOMPARE(serverLog(QStringLiteral("task")).size(), tasks);
    QCOMPARE(reportLines(QStringLiteral("ran")).size(), runs);
    if (tasks > 0) {
        // The logged task names the program and then each argument in order, which shows the list
        // reached the server intact.
        QCOMPARE(serverLog(QStringLiteral("task")).constFirst(),
            QStringLiteral("task %1 %2 exit %3")
                .arg(QStringLiteral(TAV_TASK_PROBE), m_dir->filePath(QStringLiteral("report.txt")), exitCode));
    }
}

void TestQtExeFileLauncher::testLateResultIgnored()
{
    // The server holds its answer longer than the 200 limit set below, so the launcher stops
    // waiting before the answer comes.
    QVERIFY(startServer(QStringLiteral("late"), QStringLiteral("1500")));
    QtExeFileLauncher launcher(
        socketPath(), QStringLiteral(TAV_TASK_PROBE), probeArguments({QStringLiteral("exit"), QStringLiteral("0")}));
    launcher.setTaskResultTimeout(200);
    QSignalSpy finished(&launcher, &QtExeFileLauncher::finished);
    bool ok = false;
    launchOnce(launcher, ok);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ok, true);
    // The server answers after the launcher gave up; nothing more may come of it.
    QTRY_COMPARE_WITH_TIMEOUT(serverLog(QStringLiteral("late-sent")).size(), 1, kWaitMs);
    // A short pause after the server logs its late answer gives the launcher time to react to it;
    // finished and the run count must both stay at one.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(reportLines(QStringLiteral("ran")).size(), 1);
}

void TestQtExeFileLauncher::testQuoteSkipsTaskService()
{
    QVERIFY(startServer(QStringLiteral("run")));
    // An item holding a double quote makes the launcher skip the service, and the probe is started
    // directly with that item passed whole.
    const QString quoted = QStringLiteral("say \"hi\" /DIR x");
    QtExeFileLauncher launcher(socketPath(), QStringLiteral(TAV_TASK_PROBE),
        probeArguments({QStringLiteral("exit"), QStringLiteral("0"), quoted}));
    bool ok = false;
    launchOnce(launcher, ok);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ok, true);
    QVERIFY(serverLog(QStringLiteral("task")).isEmpty());
    // Each argument shows as an arg line; the report path, which the probe takes first, is not
    // among them.
    QCOMPARE(reportLines(QStringLiteral("arg")),
        QStringList({QStringLiteral("arg exit"), QStringLiteral("arg 0"), QStringLiteral("arg ") + quoted}));
}

void TestQtExeFileLauncher::testCrashingProgramFinishesOnce()
{
    // An empty socket path means there is no service to ask; the crash ends in one run and one
    // failed finished.
    QtExeFileLauncher launcher(QString(), QStringLiteral(TAV_TASK_PROBE), probeArguments({QStringLiteral("crash")}));
    bool ok = false;
    launchOnce(launcher, ok);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ok, false);
    QCOMPARE(reportLines(QStringLiteral("ran")).size(), 1);
}

void TestQtExeFileLauncher::testMissingProgramFinishesOnce()
{
    // A program that does not exist still ends in exactly one finished, reporting failure.
    QtExeFileLauncher launcher(socketPath(), m_dir->filePath(QStringLiteral("no-such-program")), {});
    bool ok = false;
    launchOnce(launcher, ok);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(ok, false);
}

void TestQtExeFileLauncher::testInstallerStartsOnceFolderIsFree_data()
{
    QTest::addColumn<bool>("service");

    QTest::addRow("through the service") << true;
    QTest::addRow("directly") << false;
}

void TestQtExeFileLauncher::testInstallerStartsOnceFolderIsFree()
{
    QFETCH(bool, service);
    if (service) {
        QVERIFY(startServer(QStringLiteral("run")));
    }
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder));
    // busy takes the folder lock, so the launcher finds the folder in use.
    auto busy = AbstractProgramFolderLock::create(folder);
    QVERIFY(busy && busy->tryLock());

    QtExeFileLauncher launcher(
        socketPath(), QStringLiteral(TAV_TASK_PROBE), probeArguments({QStringLiteral("exit"), QStringLiteral("0")}));
    launcher.setInstallFolder(folder);
    QSignalSpy waiting(&launcher, &QtExeFileLauncher::waitingForOtherInstaller);
    QSignalSpy finished(&launcher, &QtExeFileLauncher::finished);
    launcher.launch();
    // waitingForOtherInstaller(true) is emitted from within launch, before any event loop runs.
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    // Looked at again and again, still busy: nothing is sent, started or said twice.
    QTest::qWait(2 * QtExeFileLauncher::kFolderPollMs + 500);
    QCOMPARE(waiting.count(), 1);
    QVERIFY(serverLog(QStringLiteral("task")).isEmpty());
    QVERIFY(reportLines(QStringLiteral("ran")).isEmpty());
    QCOMPARE(finished.count(), 0);

    // Releasing the lock lets the next check start the probe; waiting(false) then arrives as the
    // second signal.
    busy.reset();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(reportLines(QStringLiteral("ran")).size(), 1, kWaitMs);
    // The task goes through the service only when a server is running; without one, the probe
    // starts directly.
    QCOMPARE(serverLog(QStringLiteral("task")).size(), service ? 1 : 0);
}

void TestQtExeFileLauncher::testUnusableLockFailsAtOnce_data()
{
    // Runs each case with and without the fake server, like the waiting test.
    testInstallerStartsOnceFolderIsFree_data();
}

void TestQtExeFileLauncher::testUnusableLockFailsAtOnce()
{
    QFETCH(bool, service);
    if (service) {
        QVERIFY(startServer(QStringLiteral("run")));
    }
    // A folder this user may write whose lock nobody can ever take: no installer is coming to wait for.
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(TestUnusableLock::make(folder, QStringLiteral("fifo")));

    QtExeFileLauncher launcher(
        socketPath(), QStringLiteral(TAV_TASK_PROBE), probeArguments({QStringLiteral("exit"), QStringLiteral("0")}));
    launcher.setInstallFolder(folder);
    QSignalSpy waiting(&launcher, &QtExeFileLauncher::waitingForOtherInstaller);
    QSignalSpy finished(&launcher, &QtExeFileLauncher::finished);
    launcher.launch();
    // launch fails before it returns: finished(false) is already there, no waiting signal is sent
    // and nothing runs.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(waiting.count(), 0);
    // lockError carries the reason, which here is that the lock is no plain file.
    QVERIFY2(launcher.lockError().contains(QStringLiteral("no plain file")), qPrintable(launcher.lockError()));
    QVERIFY(serverLog(QStringLiteral("task")).isEmpty());
    QVERIFY(reportLines(QStringLiteral("ran")).isEmpty());
}

QTEST_GUILESS_MAIN(TestQtExeFileLauncher)
#include "TestQtExeFileLauncher.moc"
