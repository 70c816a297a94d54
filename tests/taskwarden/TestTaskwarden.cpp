// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The built taskwarden as clients meet it: started directly with its socket folder moved into the
// test's folder and the test CA trusted through the machine settings file.

#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "support/TestChildProcess.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestOtherUser.h"
#include "support/TestServerThread.h"
#include "support/TestSigningCa.h"
#include "support/TestWait.h"
#include "taskwarden/AdminTasksProcessorServer.h"
#include "taskwarden/linux/LocalSocketListener.h"
#include "taskwarden/linux/PeerCredentials.h"

// Declared so AdminTaskType can be a column of the data-driven tests below.
Q_DECLARE_METATYPE(AdminTaskType)

namespace
{
// Name of the service's socket inside the run folder; socketPath joins the two.
const QString kSocketName = QStringLiteral("84C98A92-53D1-4833-9FC9-F683966BB96D");
// Name of the lock file the service keeps in the run folder; testFolderAndModes checks its mode.
const QString kLockName = QStringLiteral("98C99873-E53F-4611-A5FA-F7A782451040.lock");
// Default uid of the other-user client; the service's log names it as uid 65534, and several tests
// use the four ids just below it as further users.
constexpr quint32 kNobody = 65534;

// Creates the file empty, or truncates it, and returns whether that worked; tests touch a release
// file to let probes waiting on it go on.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

/** A file of size bytes that takes no room on disk. */
bool makeSparseFile(const QString& path, qint64 size)
{
    // Truncate first so a file left from an earlier run is cut back; resize then extends it with a
    // hole that reads as zeros.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

/** A process's resident memory in KiB, 0 when unknown. */
qint64 residentKib(qint64 pid)
{
    // Reads the VmRSS line of /proc/<pid>/status: "VmRSS:   12345 kB" is cut after the six
    // characters of the key, trimmed to "12345 kB" and split on the space, giving 12345. A missing
    // process, or a status without that line, gives 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncates, writes all bytes (a short write fails), then adds owner execute and others' read
    // so the file runs as a program and other users' clients may read it; any failed step gives
    // false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOther);
}

bool processExists(qint64 pid)
{
    // Signal 0 only checks the pid: success, or any error other than ESRCH (EPERM for another
    // user's process, say), means it exists. Pids of 0 or less are refused first, since kill on
    // them would address a process group or every process.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

/** Ends a process this test did not start itself, and waits until it is gone. */
bool stopProcess(qint64 pid)
{
    // A pid of 0, as m_restartedPid holds when nothing was restarted, counts as already stopped.
    if (!processExists(pid)) {
        return true;
    }
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // SIGTERM is sent once, then the pid is polled every 20 ms for up to 30 s; the result is
    // whether it is gone, so cleanup fails on a process that outlives the signal.
    QDeadlineTimer deadline(30000);
    while (processExists(pid) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    return !processExists(pid);
}
} // namespace

class TestTaskwarden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void testSecondCopyExitsWhileFirstAnswers();
    void testCommandLineStartsNoService_data();
    void testCommandLineStartsNoService();
    void testUnusableRuntimeFolderExits1_data();
    void testUnusableRuntimeFolderExits1();
    void testFolderAndModes();
    void testUnreadableTaskAnswered_data();
    void testUnreadableTaskAnswered();
    void testUnreadableTaskOfAnotherUserAnswered();
    void testOversizedFrameDropsOnlyItsConnection();
    void testResultsInOrderOfFinishing();
    void testTasksPerUserBounded();
    void testRestartWaitsForOtherClient();
    void testRestartByServiceManager();
    void testOtherUserServed();
    void testProgramsDoNotKeepTheLock();
    void testEmptyFrameThenTask();
    void testProgramNamedAsTheTaskSaid_data();
    void testProgramNamedAsTheTaskSaid();
    void testShellScriptInstaller_data();
    void testShellScriptInstaller();
    void testLargeProgramsDelayNoOtherUser();
    void testChecksCountAgainstTheTaskLimit();
    void testClientThatNeverReadsIsClosed();
    void testRepeatedOversizedFramesLogBounded();
    void testUpdateWaitsForInstallerOfKilledService();
    void testHelperLeftByInstallerHoldsNothing();
    void testDetachedProgramsCountUntilTheyEnd();
    void testRootProgramsBoundedAcrossUsers();
    void testProgramsRunningAsTheirUserLeaveTheSharedPlaces_data();
    void testProgramsRunningAsTheirUserLeaveTheSharedPlaces();
    void testSealedCopiesBoundedAcrossUsers();
    void testBudgetTellsNothingOfFilesTheUserCannotRead();
    void testTasksOfAGoneClientAreDropped();
    void testChecksOfAGoneClientCountUntilTheyStop();
    void testRunningOutOfDescriptorsLeavesTheListener();
    void testCheckThatCannotBeMadeIsNoBadSignature();
    void testShortageInsideTheCheckIsNoBadSignature();
    void testRestartOnlyWhenTheProgramWasReplaced();

private:
    std::unique_ptr<TestChildProcess> startTaskwarden(const QProcessEnvironment& extra = {});
    QString socketPath() const;
    AdminTask probeTask(const QString& report, const QStringList& items, bool wait, quint32 id = 0) const;
    /** The test client started as another user (nobody unless given) against this run's service. */
    std::unique_ptr<TestChildProcess> startOtherUserClient(const QStringList& arguments, quint32 uid = kNobody) const;
    /** Sends count tasks for the probe as uid and returns the client's count of errors ("errors -:1"). */
    QString runManyAs(quint32 uid, int count, const QString& program, const QStringList& items, bool wait) const;

    /**
     * Two programs signed for a test CA: the check of quick is made at once, that of slow (size
     * bytes) waits at distributionPoint for its intermediate's revocation list until released.
     * The service finds that CA through environment.
     */
    bool prepareHeldChecks(TestServerThread<TestDownloadServer>& distributionPoint, qint64 size, QString& quick,
        QString& slow, QProcessEnvironment& environment) const;
    /** The probe padded to size bytes and signed again, for every user to run; empty when that failed. */
    QString makeLargeSignedProbe(qint64 size) const;
    /** How many descriptors the process holds once their count stays the same for a moment. */
    static int settledDescriptorCount(qint64 pid);
    /** Sets the soft limit of descriptors of the process; true when that worked. */
    static bool setDescriptorLimit(qint64 pid, int limit);
    /** Has the service run from a copy of its own, which an update may replace. */
    QString useCopyOfTaskwarden();
    /** An update task whose program puts a new copy of the service in the place of program. */
    AdminTask replacingUpdate(const QString& program, int exitCode, quint32 id) const;

    // Built once in initTestCase and deleted in cleanupTestCase; every test takes its signed
    // probe, environment, report files and socket folder from it.
    TaskProbeFixture* m_probe = nullptr;
    // The run folder of the current test, a new one for each test; the test's side files are named
    // by appending to this path, so no test sees another's socket, lock or files.
    QString m_runDir;
    // The service program to start: the built one again at each init, or the copy
    // useCopyOfTaskwarden made.
    QString m_taskwarden;
    // Counts the tests so far, giving run-1, run-2 and so on.
    int m_runs = 0;
    // Pid of a service process the test did not start itself, one a restart put in place; cleanup
    // stops it so it cannot keep the lock or socket past its test.
    qint64 m_restartedPid = 0;
};

void TestTaskwarden::initTestCase()
{
    m_probe = new TaskProbeFixture;
    QVERIFY(m_probe->isValid());
}

void TestTaskwarden::init()
{
    // The folder is only named here, not made: the service makes it (testFolderAndModes) or the
    // test prepares something in its place.
    m_runDir = m_probe->socketDir() + QStringLiteral("/run-%1").arg(++m_runs);
    m_taskwarden = QStringLiteral(TAV_TASKWARDEN);
}

void TestTaskwarden::cleanup()
{
    // Runs after every test, passed or failed, so a restarted service is never left running; a pid
    // of 0 passes at once.
    QVERIFY(stopProcess(m_restartedPid));
    m_restartedPid = 0;
}

void TestTaskwarden::cleanupTestCase()
{
    delete m_probe;
}

std::unique_ptr<TestChildProcess> TestTaskwarden::startTaskwarden(const QProcessEnvironment& extra)
{
    // The probe's environment plus the run folder as the socket folder, without
    // TASKWARDEN_RESTART_EXIT_STATUS so the service runs in that mode only when extra sets it, as
    // testRestartByServiceManager does; extra goes in last and overrides the rest.
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_runDir);
    environment.remove(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"));
    environment.insert(extra);
    return std::make_unique<TestChildProcess>(m_taskwarden, QStringList(), environment);
}

QString TestTaskwarden::makeLargeSignedProbe(qint64 size) const
{
    const QString padded = m_runDir + QStringLiteral("-padded");
    const QString large = m_runDir + QStringLiteral("-large-signed");
    // Copies the signed probe, grows the copy to size with zeros, which its old signature no
    // longer covers, signs it again into large, and makes large readable and runnable by others,
    // since other users' clients name it; the chain stops at the first failed step.
    const bool made = QFile::copy(m_probe->signedProbe(), padded) && QFile(padded).resize(size)
        && m_probe->sign(padded, large)
        && QFile::setPermissions(large, QFile::permissions(large) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The padded copy goes whether or not it all worked; only large is kept, and an empty string
    // tells the caller something failed.
    QFile::remove(padded);
    return made ? large : QString();
}

QString TestTaskwarden::useCopyOfTaskwarden()
{
    // The copy sits in a folder of its own beside the run folder; if making it fails m_taskwarden
    // stays the built program, which callers detect by comparing it with TAV_TASKWARDEN.
    const QString folder = m_runDir + QStringLiteral("-program");
    const QString copy = folder + QStringLiteral("/taskwarden");
    if (QDir().mkpath(folder) && QFile::copy(QStringLiteral(TAV_TASKWARDEN), copy)) {
        m_taskwarden = copy;
    }
    return m_taskwarden;
}

AdminTask TestTaskwarden::replacingUpdate(const QString& program, int exitCode, quint32 id) const
{
    // The probe is told to replace: as the declaration says, it puts a new copy of the service at
    // program and exits with exitCode; the task then becomes an update asking the service to
    // restart.
    AdminTask update = probeTask(m_probe->newReport(),
        {QStringLiteral("replace"), QStringLiteral(TAV_TASKWARDEN), program, QString::number(exitCode)}, true, id);
    update.type = AdminTaskType::UpdateApp;
    update.updateApp.restartServerAfterUpdate = true;
    return update;
}

QString TestTaskwarden::socketPath() const
{
    return m_runDir + QLatin1Char('/') + kSocketName;
}

AdminTask TestTaskwarden::probeTask(const QString& report, const QStringList& items, bool wait, quint32 id) const
{
    // Every probe task runs the signed probe with probeArgs, which tie the items to the report
    // file the probe writes.
    return makeCreateProcessTask(m_probe->signedProbe(), TaskProbeFixture::probeArgs(report, items), wait, id);
}

void TestTaskwarden::testSecondCopyExitsWhileFirstAnswers()
{
    auto first = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    // Exit code 5 shows the result came from this probe's run rather than from a default.
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("5")}, true, 1);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 5);

    // Told, and not taken for a service that started.
    auto second = startTaskwarden();
    // Exit code 1 with the message: the second copy found the first one and gave up without
    // serving.
    QCOMPARE(second->waitForExit(), 1);
    QVERIFY2(second->errorOutput().contains(QStringLiteral("another taskwarden is already running on ") + socketPath()),
        qPrintable(second->errorOutput()));

    // The same task again on the same connection under a new id, so its result cannot be mistaken
    // for the first one's.
    task.id = 2;
    QVERIFY(client.sendTask(task));
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QVERIFY(first->isRunning());
}

void TestTaskwarden::testCommandLineStartsNoService_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    // Only help on its own exits 0 and prints the usage; any other argument, even help with a word
    // after it, exits 2.
    QTest::addRow("--help") << QStringList {QStringLiteral("--help")} << 0;
    QTest::addRow("-h") << QStringList {QStringLiteral("-h")} << 0;
    QTest::addRow("an unknown switch") << QStringList {QStringLiteral("--version")} << 2;
    QTest::addRow("a word") << QStringList {QStringLiteral("start")} << 2;
    QTest::addRow("--help with more") << QStringList {QStringLiteral("--help"), QStringLiteral("now")} << 2;
}

void TestTaskwarden::testCommandLineStartsNoService()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_runDir);
    TestChildProcess taskwarden(m_taskwarden, arguments, environment);
    QCOMPARE(taskwarden.waitForExit(), exitCode);
    if (exitCode == 0) {
        QVERIFY(taskwarden.waitForLine(QStringLiteral("Usage: taskwarden")).startsWith(QLatin1String("Usage")));
    } else {
        const QString errors = taskwarden.errorOutput();
        // The message names the last argument: for "--help now" that is "now", the argument that
        // does not belong.
        QVERIFY2(errors.contains(QStringLiteral("taskwarden: unknown argument \"%1\"").arg(arguments.last())),
            qPrintable(errors));
        QVERIFY2(errors.contains(QLatin1String("Usage: taskwarden")), qPrintable(errors));
    }
    // No service: neither its folder nor its socket was made.
    QVERIFY(!QFileInfo::exists(m_runDir));
}

void TestTaskwarden::testUnusableRuntimeFolderExits1_data()
{
    QTest::addColumn<QString>("kind");

    QTest::addRow("a file") << "file";
    QTest::addRow("writable by others") << "open";
    QTest::addRow("parent missing") << "orphan";
    QTest::addRow("another user's folder") << "foreign";
}

void TestTaskwarden::testUnusableRuntimeFolderExits1()
{
    QFETCH(QString, kind);

    // Each kind leaves a run folder the service must refuse: a plain file in its place, a folder
    // everyone may write, one whose parent does not exist, or one owned by another user.
    if (kind == QLatin1String("file")) {
        QVERIFY(touch(m_runDir));
    } else if (kind == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(m_runDir));
        // 0x7777 sets every QFileDevice read, write and execute flag for owner, user, group and
        // others, so the folder is writable by all.
        QVERIFY(QFile::setPermissions(m_runDir, QFileDevice::Permissions(0x7777)));
    } else if (kind == QLatin1String("orphan")) {
        // m_runDir now lies two missing levels deep; init sets it back for the next test.
        m_runDir += QStringLiteral("/missing/run");
    } else {
        if (::geteuid() != 0) {
            QSKIP("giving a folder to another user needs the superuser");
        }
        QVERIFY(QDir().mkpath(m_runDir));
        // 65534 is kNobody's uid; chown to it needs the superuser, hence the skip above.
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534"), m_runDir}), 0);
    }
    auto taskwarden = startTaskwarden();
    QCOMPARE(taskwarden->waitForExit(), 1);
    // No socket may exist: the service gave up before listening.
    QVERIFY(!QFileInfo::exists(socketPath()));
}

void TestTaskwarden::testFolderAndModes()
{
    // Nothing is made beforehand: the service creates the run folder itself.
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());

    // Made by the service itself when missing: its own, readable by all, writable by it alone.
    const QFileInfo folder(m_runDir);
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(folder.ownerId(), uint(::geteuid()));
    // Masking with 0x0777 keeps the QFileDevice user, group and other flags; 0x0755 is rwx for the
    // user and r-x for group and others. The user flags describe the test's own user, which owns
    // the folder.
    QCOMPARE(int(folder.permissions() & 0x0777), 0x0755);
    const QFileInfo socket(socketPath());
    QCOMPARE(socket.ownerId(), uint(::geteuid()));
    const auto everyone = QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(socket.permissions() & everyone, everyone);
    const QFileInfo lock(m_runDir + QLatin1Char('/') + kLockName);
    QVERIFY(lock.isFile());
    // 0x0600: read and write for the user, nothing for group or others.
    QCOMPARE(int(lock.permissions() & 0x0777), 0x0600);
}

void TestTaskwarden::testUnreadableTaskAnswered_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AdminTaskType>("type");
    // Where the probe would note that it ran, when the text names it.
    QTest::addColumn<QString>("report");

    // A well-formed create_process task with its type and id left open; every value is written as
    // a string.
    const QString task = QStringLiteral("{\"type\":\"%1\",\"id\":\"%2\",\"clientPid\":\"0\",\"createProcess\":"
                                        "{\"exe\":\"/bin/true\",\"args\":\"\",\"wait\":\"1\",\"asClientUser\":\"0\"}}");
    // Where the text has no readable type the error is expected as create_process; the report
    // column is empty where nothing could have run.
    QTest::addRow("not JSON") << "not a task" << AdminTaskType::CreateProcess << QString();
    QTest::addRow("not UTF-8") << QString::fromUtf8("\xC3\x28\x00\xFF garbage") << AdminTaskType::CreateProcess
                               << QString();
    QTest::addRow("id not a text") << "{\"type\":\"create_process\",\"id\":true}" << AdminTaskType::CreateProcess
                                   << QString();
    QTest::addRow("unknown type") << task.arg(QStringLiteral("format_disk"), QStringLiteral("1"))
                                  << AdminTaskType::CreateProcess << QString();
    QTest::addRow("id x0") << task.arg(QStringLiteral("create_process"), QStringLiteral("x0"))
                           << AdminTaskType::CreateProcess << QString();
    QTest::addRow("id -1") << task.arg(QStringLiteral("create_process"), QStringLiteral("-1"))
                           << AdminTaskType::CreateProcess << QString();
    // 20 digits is past what a 32-bit id holds; the update_app type is still read, so the error
    // answer keeps it.
    QTest::addRow("id of 20 digits") << task.arg(QStringLiteral("update_app"), QStringLiteral("12345678901234567890"))
                                     << AdminTaskType::UpdateApp << QString();
    // An id is plain decimal digits: a number read out of anything else would be another task's.
    for (const char* id : {"7x", " 7", "+7", "7.9", "1e99", "0x10", "4294967296", ""}) {
        // Each row is a real probe task, so it would leave a line in its report if it ran; only
        // the id is made unreadable.
        const QString report = m_probe->newReport();
        AdminTask loose = probeTask(report, {QStringLiteral("exit"), QStringLiteral("3")}, true);
        // The valid task is serialized and read back as JSON, then its id replaced by a bad one;
        // "4294967296" is one past the largest 32-bit value, and the empty string is no number at
        // all.
        QJsonObject probe = QJsonDocument::fromJson(QByteArray::fromStdString(serializeToJsonText(loose, 0))).object();
        probe.insert(QStringLiteral("id"), QString::fromLatin1(id));
        QTest::addRow("id \"%s\"", id) << QString::fromUtf8(QJsonDocument(probe).toJson(QJsonDocument::Compact))
                                       << AdminTaskType::CreateProcess << report;
    }
}

void TestTaskwarden::testUnreadableTaskAnswered()
{
    QFETCH(QString, text);
    QFETCH(AdminTaskType, type);
    QFETCH(QString, report);

    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    QVERIFY(client.sendText(text));
    // Sent right after the bad text with id 2, so the two answers must come in sending order.
    AdminTask next = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    QVERIFY(client.sendTask(next));

    // An error in the unreadable task's place, with no id read out of it, then the next task's
    // own result; nothing the unreadable text named has run.
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(QString::fromStdString(result.error), QString::fromLatin1(AdminTaskResult::kErrorUnknown));
    // Id 0: nothing is taken out of the bad text, not even a number that may belong to another
    // task.
    QCOMPARE(result.id, 0u);
    QCOMPARE(result.type, type);
    // exitCode 0 is the default of a result with no run behind it.
    QCOMPARE(result.createProcess.exitCode, 0);
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QCOMPARE(result.error, std::string());
    if (!report.isEmpty()) {
        QCOMPARE(TaskProbeFixture::report(report), QStringList());
    }
    // The log line may come after the answers, so it is polled for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("a task that cannot be read")), 30000);
}

void TestTaskwarden::testUnreadableTaskOfAnotherUserAnswered()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("connecting as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    // The task travels as raw text through the client run as kNobody; its id x0 is unreadable.
    auto client = startOtherUserClient({QStringLiteral("--text"),
        QStringLiteral("{\"type\":\"create_process\",\"id\":\"x0\",\"clientPid\":\"0\",\"createProcess\":"
                       "{\"exe\":\"/bin/true\",\"args\":\"\",\"wait\":\"1\",\"asClientUser\":\"0\"}}")});
    // The client prints the error and the id: unknown and 0.
    QCOMPARE(client->waitForLine(QStringLiteral("result")), QStringLiteral("result unknown 0"));
    // The log names the sender's uid and connection 1, the first connection to this fresh service.
    QTRY_VERIFY_WITH_TIMEOUT(
        taskwarden->errorOutput().contains(QStringLiteral("uid 65534, connection 1: a task that cannot be read")),
        30000);
}

void TestTaskwarden::testOversizedFrameDropsOnlyItsConnection()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient hostile(socketPath());
    QVERIFY(hostile.connectToServer());
    // The four-byte length prefix asks for far more than the 64 bytes that follow; the service is
    // expected to drop the connection instead of waiting for the rest.
    QVERIFY(hostile.sendRaw(QByteArray::fromHex("7FFFFFFF") + QByteArray(64, 'x')));
    QVERIFY(hostile.waitForDisconnected());

    // A new client is still served: only the offending connection went.
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 3);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 3u);
}

void TestTaskwarden::testResultsInOrderOfFinishing()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString release = m_runDir + QStringLiteral("-release");
    // slow waits until the release file exists and then exits 3; quick, not waited for, is
    // answered as soon as it starts.
    AdminTask slow
        = probeTask(m_probe->newReport(), {QStringLiteral("wait-file"), release, QStringLiteral("3")}, true, 1);
    AdminTask quick = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, false, 2);
    QVERIFY(client.sendTask(slow));
    QVERIFY(client.sendTask(quick));

    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    // Answers come in the order tasks finish, so quick's id 2 arrives before slow's id 1.
    QCOMPARE(result.id, 2u);
    QVERIFY(touch(release));
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 1u);
    QCOMPARE(result.createProcess.exitCode, 3);
}

void TestTaskwarden::testTasksPerUserBounded()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString release = m_runDir + QStringLiteral("-release");
    // The per-user limit of tasks this test expects; nine tasks are sent, all waiting on one
    // release file, so none has ended when the ninth arrives.
    constexpr quint32 kAllowed = 8;
    for (quint32 id = 1; id <= kAllowed + 1; ++id) {
        AdminTask task
            = probeTask(m_probe->newReport(), {QStringLiteral("wait-file"), release, QStringLiteral("0")}, true, id);
        QVERIFY(client.sendTask(task));
    }
    // The one too many is answered at once, without running.
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    // The ninth comes back first and at once, refused with unknown.
    QCOMPARE(result.id, kAllowed + 1);
    QCOMPARE(result.error, std::string("unknown"));
    QVERIFY(touch(release));
    QList<quint32> finished;
    for (quint32 i = 0; i < kAllowed; ++i) {
        QVERIFY(client.waitForResult(result));
        QCOMPARE(result.error, std::string());
        finished << result.id;
    }
    // Once released the eight may end in any order, so their ids are sorted before the comparison.
    std::sort(finished.begin(), finished.end());
    QCOMPARE(finished, (QList<quint32> {1, 2, 3, 4, 5, 6, 7, 8}));
}

void TestTaskwarden::testRestartWaitsForOtherClient()
{
    const QString program = useCopyOfTaskwarden();
    // A copy is needed so the update can replace it without touching the built program.
    QVERIFY(program != QStringLiteral(TAV_TASKWARDEN));
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient bystander(socketPath());
    QVERIFY(bystander.connectToServer());
    // The peer credentials of the client's socket give the service's pid, which must be that of
    // the child started above.
    const qint64 oldPid = PeerCredentials::of(bystander.socket().socketDescriptor()).pid;
    QCOMPARE(oldPid, taskwarden->process().processId());

    TaskwardenTestClient updater(socketPath());
    QVERIFY(updater.connectToServer());
    // The update comes from a second connection with id 7; it succeeds and asks for a restart.
    AdminTask update = replacingUpdate(program, 0, 7);
    QVERIFY(updater.sendTask(update));
    AdminTaskResult result;
    QVERIFY(updater.waitForResult(result));
    QCOMPARE(result.type, AdminTaskType::UpdateApp);
    QCOMPARE(result.error, std::string());
    // With the updater gone the bystander still holds a connection, so the restart must wait for
    // it.
    updater.close();

    // Still serving the client that stayed, and new ones.
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("4")}, true, 8);
    QVERIFY(bystander.sendTask(task));
    QVERIFY(bystander.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 4);
    QVERIFY(taskwarden->isRunning());

    bystander.close();
    // Once the last client has left the old process exits with 0; a new process takes its place on
    // the same socket.
    QCOMPARE(taskwarden->waitForExit(), 0);

    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    // Recorded at once so cleanup stops the new process even if a check below fails.
    m_restartedPid = PeerCredentials::of(next.socket().socketDescriptor()).pid;
    QVERIFY(m_restartedPid > 0);
    QVERIFY(m_restartedPid != oldPid);
    AdminTask after = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 9);
    QVERIFY(next.sendTask(after));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 9u);
    // The new process holds the lock.
    auto another = startTaskwarden();
    // The second start exits 1: the new process holds the lock.
    QCOMPARE(another->waitForExit(), 1);
    QVERIFY2(another->errorOutput().contains(QLatin1String("another taskwarden is already running")),
        qPrintable(another->errorOutput()));
    next.close();
    // Stopped here and reset, so cleanup has nothing left to stop.
    QVERIFY(stopProcess(m_restartedPid));
    m_restartedPid = 0;
}

void TestTaskwarden::testRestartByServiceManager()
{
    const QString program = useCopyOfTaskwarden();
    QProcessEnvironment supervised;
    // With this set the service is expected to end with status 75 after the update, leaving the
    // start of the new copy to the service manager.
    supervised.insert(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"), QStringLiteral("75"));
    QElapsedTimer running;
    running.start();
    auto taskwarden = startTaskwarden(supervised);
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    // The installer exits 2, and its result still carries that code.
    AdminTask update = replacingUpdate(program, 2, 1);
    QVERIFY(client.sendTask(update));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 2);
    client.close();
    // 75 is the status given in the environment above.
    QCOMPARE(taskwarden->waitForExit(), 75);
    // Never sooner than the service manager's start limit allows: 5 starts in 10 s.
    QVERIFY2(running.elapsed() >= 10000, qPrintable(QString::number(running.elapsed())));
    // The service manager starts the new copy: this one started none.
    QVERIFY(!QFileInfo::exists(socketPath()) || !TaskwardenTestClient(socketPath()).connectToServer(0));
}

void TestTaskwarden::testOtherUserServed()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient own(socketPath());
    QVERIFY(own.connectToServer());

    // The report file the probe writes when it runs.
    const QString report = m_probe->newReport();
    auto client = startOtherUserClient({m_probe->signedProbe(),
        TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("6")}), QStringLiteral("1")});
    // "result - 6": no error ("-") and the probe's exit code 6.
    QCOMPARE(client->waitForLine(QStringLiteral("result"), 60000), QStringLiteral("result - 6"));
    QCOMPARE(client->waitForExit(), 0);
    // Run by the service, with its rights, and logged with the sender's user id.
    QVERIFY(TaskProbeFixture::report(report).value(0).endsWith(QStringLiteral(" uid %1").arg(::geteuid())));
    // The log names the sender as uid 65534.
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("uid 65534")), 30000);
}

void TestTaskwarden::testProgramsDoNotKeepTheLock()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString release = m_runDir + QStringLiteral("-release");
    const QString report = m_probe->newReport();
    // Not waited for: its answer comes as soon as it starts, while it keeps running until the
    // release file exists.
    AdminTask lingering = probeTask(report, {QStringLiteral("wait-file"), release, QStringLiteral("0")}, false, 1);
    QVERIFY(client.sendTask(lingering));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.error, std::string());
    // The report shows the probe really runs before the service is stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(report).isEmpty(), 30000);
    client.close();
    // The old service ends while the probe still runs.
    taskwarden->terminate();

    // The program started by the old instance still runs; a new instance takes the lock.
    auto successor = startTaskwarden();
    // Had the probe kept the lock, the successor would exit 1 as the second copy does in
    // testSecondCopyExitsWhileFirstAnswers; instead it must serve.
    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    QVERIFY(next.sendTask(task));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QVERIFY(successor->isRunning());
    // Lets the lingering probe end.
    QVERIFY(touch(release));
}

void TestTaskwarden::testUpdateWaitsForInstallerOfKilledService()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString release = m_runDir + QStringLiteral("-installed");
    const QString firstReport = m_probe->newReport();
    // An update whose probe waits on the -installed file; its report shows it has started.
    AdminTask first = probeTask(firstReport, {QStringLiteral("wait-file"), release, QStringLiteral("0")}, true, 1);
    first.type = AdminTaskType::UpdateApp;
    QVERIFY(client.sendTask(first));
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(firstReport).isEmpty(), 30000);
    // The service dies during the install; its installer lives on, as under the service manager.
    taskwarden->kill();
    // The connection is closed after the service was killed.
    client.close();

    auto successor = startTaskwarden();
    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    const QString secondReport = m_probe->newReport();
    AdminTask second = probeTask(secondReport, {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    second.type = AdminTaskType::UpdateApp;
    QVERIFY(next.sendTask(second));
    // The successor holds task 2 back while the old installer still runs, and nothing of task 2
    // has run yet.
    QTRY_VERIFY_WITH_TIMEOUT(
        successor->errorOutput().contains(QStringLiteral("task 2 waits for the installer")), 30000);
    QVERIFY(TaskProbeFixture::report(secondReport).isEmpty());

    // When the old installer ends, task 2 runs and answers without error.
    QVERIFY(touch(release));
    AdminTaskResult result;
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QCOMPARE(result.error, std::string());
    QVERIFY(!TaskProbeFixture::report(secondReport).isEmpty());
}

void TestTaskwarden::testHelperLeftByInstallerHoldsNothing()
{
    // As real installers often do, it leaves a helper running in a session of its own.
    const QString plain = m_runDir + QStringLiteral("-helper.sh");
    const QString script = m_runDir + QStringLiteral("-helper.run");
    // The script starts sleep in a session of its own with all three standard streams away from
    // the script's, writes its pid to the file named by its argument, and exits 0 at once.
    QVERIFY(writeFile(plain, "#!/bin/sh\nsetsid sleep 600 </dev/null >/dev/null 2>&1 &\necho $! > \"$1\"\nexit 0\n"));
    // Signed so the service accepts it like the probe.
    QVERIFY(m_probe->sign(plain, script));
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString helperPid = m_runDir + QStringLiteral("-helper.pid");
    // The pid file's path is the script's only argument; as an update it is run as an installer.
    AdminTask first = makeCreateProcessTask(script, helperPid, true, 1);
    first.type = AdminTaskType::UpdateApp;
    QVERIFY(client.sendTask(first));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.error, std::string());
    QFile pidFile(helperPid);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    // The pid the script wrote; that process must still be running.
    const qint64 helper = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(processExists(helper));

    // The next update runs while the helper still does.
    const QString report = m_probe->newReport();
    AdminTask second = probeTask(report, {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    second.type = AdminTaskType::UpdateApp;
    QVERIFY(client.sendTask(second));
    // Both outcomes are taken before the helper is killed, so it is killed whether or not the
    // checks pass.
    const bool answered = client.waitForResult(result);
    const bool helperStillRan = processExists(helper);
    ::kill(static_cast<pid_t>(helper), SIGKILL);
    QVERIFY(answered);
    QVERIFY(helperStillRan);
    QCOMPARE(result.id, 2u);
    QCOMPARE(result.error, std::string());
    // The probe's report shows the second update really ran.
    QVERIFY(!TaskProbeFixture::report(report).isEmpty());
}

std::unique_ptr<TestChildProcess> TestTaskwarden::startOtherUserClient(const QStringList& arguments, quint32 uid) const
{
    // The run folder goes into the client's environment so it finds this run's socket.
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_runDir);
    // The launcher runs TAV_TASKWARDEN_CLIENT as uid with the given arguments.
    return std::make_unique<TestChildProcess>(TestOtherUser::launcher(),
        TestOtherUser::launcherArgumentsAs(uid, QStringLiteral(TAV_TASKWARDEN_CLIENT), arguments), environment);
}

QString TestTaskwarden::runManyAs(
    quint32 uid, int count, const QString& program, const QStringList& items, bool wait) const
{
    // --many sends count tasks of program with the probe's arguments; each call gets a fresh
    // report file.
    auto client = startOtherUserClient(
        {QStringLiteral("--many"), QString::number(count), program,
            TaskProbeFixture::probeArgs(m_probe->newReport(), items), QString::number(wait ? 1 : 0)},
        uid);
    // The client's summary line counts answers by error: "errors -:8" is eight without error,
    // "errors unknown:200" two hundred refused. It may take up to 120 s.
    return client->waitForLine(QStringLiteral("errors"), 120000);
}

void TestTaskwarden::testEmptyFrameThenTask()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    // The task frame follows four zero bytes, a frame of length 0, in the same write; the client
    // sends nothing else before the result comes.
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 4);
    // In one write: nothing more follows until the result has come.
    QVERIFY(client.sendRaw(QByteArray(4, '\0') + taskFrame(task)));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 4u);
    QCOMPARE(result.error, std::string());
}

void TestTaskwarden::testProgramNamedAsTheTaskSaid_data()
{
    QTest::addColumn<AdminTaskType>("type");
    QTest::addColumn<bool>("wait");

    QTest::addRow("create_process, waited") << AdminTaskType::CreateProcess << true;
    QTest::addRow("create_process, not waited") << AdminTaskType::CreateProcess << false;
    QTest::addRow("update_app") << AdminTaskType::UpdateApp << true;
}

void TestTaskwarden::testProgramNamedAsTheTaskSaid()
{
    QFETCH(AdminTaskType, type);
    QFETCH(bool, wait);

    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString report = m_probe->newReport();
    // The name item makes the probe report the path it was started as; that is the third line of
    // its report.
    AdminTask task = probeTask(report, {QStringLiteral("name")}, wait, 5);
    task.type = type;
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.error, std::string());
    // Not waited for in one row, so the report may be written after the answer; it is polled until
    // its three lines are there.
    QTRY_VERIFY_WITH_TIMEOUT(TaskProbeFixture::report(report).size() == 3, 30000);
    // The path the probe sees must be the one the task named.
    QCOMPARE(TaskProbeFixture::report(report).value(2), QStringLiteral("name ") + m_probe->signedProbe());
}

void TestTaskwarden::testShellScriptInstaller_data()
{
    QTest::addColumn<AdminTaskType>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");

    for (const AdminTaskType type : {AdminTaskType::CreateProcess, AdminTaskType::UpdateApp}) {
        // Each type gets three rows: signed runs, while unsigned and changed after signing are
        // refused as badly signed.
        const char* name = type == AdminTaskType::CreateProcess ? "create_process" : "update_app";
        QTest::addRow("%s, signed", name) << type << "signed"
                                          << "";
        QTest::addRow("%s, unsigned", name) << type << "unsigned"
                                            << "signature_check_failure";
        QTest::addRow("%s, changed after signing", name) << type << "changed"
                                                         << "signature_check_failure";
    }
}

void TestTaskwarden::testShellScriptInstaller()
{
    QFETCH(AdminTaskType, type);
    QFETCH(QString, kind);
    QFETCH(QString, error);

    const QString plain = m_runDir + QStringLiteral("-setup.sh");
    const QString script = m_runDir + QStringLiteral("-setup.run");
    QVERIFY(writeFile(plain, TaskProbeFixture::installerScript("original")));
    if (kind == QLatin1String("unsigned")) {
        QVERIFY(QFile::copy(plain, script));
    } else {
        QVERIFY(m_probe->sign(plain, script));
        if (kind == QLatin1String("changed")) {
            QFile file(script);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The payload marker is changed after signing, and writeFile puts the changed bytes
            // back in place.
            const QByteArray changed = file.readAll().replace("#payload original", "#payload imposter");
            file.close();
            QVERIFY(writeFile(script, changed));
        }
    }

    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString report = m_probe->newReport();
    AdminTask task
        = makeCreateProcessTask(script, TaskProbeFixture::probeArgs(report, {QStringLiteral("/VERYSILENT")}), true, 6);
    task.type = type;
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.type, type);
    QCOMPARE(QString::fromStdString(result.error), error);
    if (!error.isEmpty()) {
        // On refusal the script must not have run at all.
        QVERIFY(TaskProbeFixture::report(report).isEmpty());
        return;
    }
    // The script's own exit code 7 and the two lines it reports, which carry the argument it got
    // and its payload marker.
    QCOMPARE(result.createProcess.exitCode, 7);
    QCOMPARE(TaskProbeFixture::report(report), (QStringList {"script 2 /VERYSILENT", "original"}));
}

bool TestTaskwarden::prepareHeldChecks(TestServerThread<TestDownloadServer>& distributionPoint, qint64 size,
    QString& quick, QString& slow, QProcessEnvironment& environment) const
{
    // The download server runs in its own thread; call runs the lambda there and returns its
    // result.
    if (!distributionPoint.call([](TestDownloadServer* server) { return server->start(); })) {
        return false;
    }
    const QString dir = m_runDir + QStringLiteral("-slow");
    TestSigningCa root(dir + QStringLiteral("/root"));
    TestSigningCa intermediate(dir + QStringLiteral("/intermediate"), root, 50);
    if (!root.isValid() || !intermediate.isValid()) {
        return false;
    }
    // The intermediate's certificates point to /i.crl on this server.
    intermediate.setDistributionPoint(
        distributionPoint.call([](TestDownloadServer* server) { return server->url(QStringLiteral("/i.crl")); })
            .toString());
    // The response is the intermediate's list, held: each request for /i.crl waits unanswered
    // until releaseHeld.
    TestDownloadServer::Response held;
    held.body = TestFiles::read(intermediate.crlFile());
    held.hold = true;
    // An empty list file means the CA was not made properly.
    if (held.body.isEmpty()) {
        return false;
    }
    distributionPoint.call(
        [&held](TestDownloadServer* server) { server->setResponse(QStringLiteral("/i.crl"), held); });

    quick = dir + QStringLiteral("/quick");
    slow = dir + QStringLiteral("/slow");
    const QString offline = dir + QStringLiteral("/offline");
    const QString settings = dir + QStringLiteral("/machine.conf");
    // quick is signed by the root itself and keeps the unsigned probe's permissions so it runs;
    // its check needs only the root's list, placed in the offline folder. slow is a sparse file of
    // size bytes signed by the intermediate, so its check needs /i.crl and waits there.
    const bool made = root.sign(m_probe->unsignedProbe(), quick, {root.issue(QStringLiteral("Brenmark Ltd."), 7)})
        && QFile::setPermissions(quick, QFile::permissions(m_probe->unsignedProbe()))
        && makeSparseFile(slow + QStringLiteral(".unsigned"), size)
        && intermediate.sign(
            slow + QStringLiteral(".unsigned"), slow, {intermediate.issue(QStringLiteral("Brenmark Ltd."), 8)})
        && QDir().mkpath(offline) && QFile::copy(root.crlFile(), offline + QStringLiteral("/root.crl"))
        && root.writeMachineSettings(settings, {}, offline);
    // The service finds the test CA and its lists through these; they are set even when made is
    // false, which the caller checks.
    environment.insert(QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), settings);
    environment.insert(QStringLiteral("TAV_CRL_CACHE_FOLDER"), dir + QStringLiteral("/cache"));
    return made;
}

void TestTaskwarden::testLargeProgramsDelayNoOtherUser()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    // A root whose list is at hand, and an intermediate whose list must come from a distribution
    // point that holds every request: each check of the flood's program waits there, unfinished.
    TestServerThread<TestDownloadServer> distributionPoint;
    QString quick;
    QString large;
    QProcessEnvironment environment;
    // 32 MiB for the program the flood names.
    QVERIFY(prepareHeldChecks(distributionPoint, 32LL * 1024 * 1024, quick, large, environment));
    auto taskwarden = startTaskwarden(environment);

    // 200 tasks of large from kNobody, not waited for.
    auto attacker
        = startOtherUserClient({QStringLiteral("--flood"), QStringLiteral("200"), large, QStringLiteral("0")});
    // The client reports that it has sent them.
    QVERIFY(!attacker->waitForLine(QStringLiteral("sent")).isEmpty());
    const auto heldChecks = [&distributionPoint]() {
        return distributionPoint.call([](TestDownloadServer* server) { return server->heldCount(); });
    };
    // At least one check must be waiting for the list before the other user's task goes in.
    QTRY_VERIFY_WITH_TIMEOUT(heldChecks() > 0, 60000);

    // Another user's task is served while the flood's checks still wait for their list.
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    // quick's check needs no held list, so it can finish.
    AdminTask task = makeCreateProcessTask(quick,
        TaskProbeFixture::probeArgs(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("3")}), true, 7);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 7u);
    QCOMPARE(result.error, std::string());
    QCOMPARE(result.createProcess.exitCode, 3);
    // Checks are still held after the answer, so the quick task did not wait for them to end.
    QVERIFY(heldChecks() > 0);

    // Released so the held checks end before the service and server go.
    distributionPoint.call([](TestDownloadServer* server) { server->releaseHeld(); });
}

void TestTaskwarden::testChecksCountAgainstTheTaskLimit()
{
    const QString large = m_runDir + QStringLiteral("-large");
    // 64 MiB of zeros, not signed: every check of it fails.
    QVERIFY(makeSparseFile(large, 64LL * 1024 * 1024));
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    // 64 tasks in one write, more than one user may run at once.
    constexpr int kTasks = 64;
    QByteArray frames;
    for (int id = 1; id <= kTasks; ++id) {
        AdminTask task = makeCreateProcessTask(large, QString(), true, static_cast<quint32>(id));
        frames += taskFrame(task);
    }
    QVERIFY(client.sendRaw(frames));
    // Each gets its answer; those beyond the user's running tasks are refused without a copy.
    QMap<QString, int> errors;
    for (int i = 0; i < kTasks; ++i) {
        AdminTaskResult result;
        QVERIFY(client.waitForResult(result));
        // Answers are tallied by error kind.
        ++errors[QString::fromStdString(result.error)];
    }
    // Exactly two kinds: signature_check_failure for those that were checked, unknown for those
    // refused for lack of a place; at least one of each.
    QCOMPARE(errors.keys(), (QStringList {"signature_check_failure", "unknown"}));
    QVERIFY(errors.value(QStringLiteral("signature_check_failure")) >= 1);
    QVERIFY(errors.value(QStringLiteral("unknown")) >= 1);
    QFile::remove(large);
}

void TestTaskwarden::testClientThatNeverReadsIsClosed()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient own(socketPath());
    QVERIFY(own.connectToServer());
    const qint64 pid = taskwarden->process().processId();
    // Resident memory before the flood, to compare with after it.
    const qint64 before = residentKib(pid);

    // Cheap tasks, each answered at once, none of the answers read.
    auto attacker = startOtherUserClient(
        {QStringLiteral("--flood"), QStringLiteral("1000000"), m_probe->signedProbe(), QStringLiteral("1")});
    // The client prints closed once its connection was closed, ending the flood.
    QVERIFY(!attacker->waitForLine(QStringLiteral("closed"), 120000).isEmpty());
    QCOMPARE(attacker->waitForExit(), 0);

    // Still serving, its replies freed, and the log holding a bounded number of lines about it.
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("2")}, true, 8);
    QVERIFY(own.sendTask(task));
    AdminTaskResult result;
    QVERIFY(own.waitForResult(result));
    // The service still serves its own user's task.
    QCOMPARE(result.createProcess.exitCode, 2);
    // The summary line for uid 65534 shows its log lines were cut short.
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("uid 65534: more than")), 30000);
    // The lines naming uid 65534 may be at most 4 × (40 + 2) = 168.
    const QString log = taskwarden->errorOutput();
    // A few intervals' worth at most, where each of its tasks would have been two lines.
    QVERIFY(log.count(QStringLiteral("uid 65534")) <= 4 * (40 + 2));
#if !defined(__SANITIZE_ADDRESS__)
    // Under the address checker freed memory is held back on purpose.
    const qint64 after = residentKib(pid);
    // Growth since before the flood must stay under 16 × 1024 KiB, that is 16 MiB.
    QVERIFY2(after - before < 16 * 1024, qPrintable(QStringLiteral("%1 KiB, then %2 KiB").arg(before).arg(after)));
#else
    Q_UNUSED(before)
#endif
}

void TestTaskwarden::testRepeatedOversizedFramesLogBounded()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    constexpr int kConnections = 300;
    // Each of the 300 connections sends an oversized frame.
    auto attacker = startOtherUserClient({QStringLiteral("--oversized"), QString::number(kConnections)});
    // The client reports how many of its connections were refused; all 300 must be.
    QCOMPARE(attacker->waitForLine(QStringLiteral("refused"), 120000), QStringLiteral("refused %1").arg(kConnections));
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("uid 65534: more than")), 30000);
    const QString log = taskwarden->errorOutput();
    // The first connection is logged in full, with its frame size of 2147483647 bytes.
    QVERIFY(log.contains(QStringLiteral("uid 65534, connection 1 closed: a frame of 2147483647 bytes")));
    // The same bound on lines as in testClientThatNeverReadsIsClosed, 168 at most.
    QVERIFY(log.count(QStringLiteral("uid 65534")) <= 4 * (40 + 2));
}

void TestTaskwarden::testDetachedProgramsCountUntilTheyEnd()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    const QString release = m_runDir + QStringLiteral("-release");
    // The programs wait for the release file and exit 0; not waited for, each answer comes at
    // start while the program goes on.
    const QStringList lingering {QStringLiteral("wait-file"), release, QStringLiteral("0")};
    // Each program outlives its task's answer, and holds its place until it ends.
    QCOMPARE(runManyAs(kNobody, 8, m_probe->signedProbe(), lingering, false), QStringLiteral("errors -:8"));
    // Eight start without error; the next 200 are all refused, since the eight still running hold
    // the user's places.
    QCOMPARE(runManyAs(kNobody, 200, m_probe->signedProbe(), lingering, false), QStringLiteral("errors unknown:200"));
    // The log gives the reason: refused, 8 tasks.
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("refused, 8 tasks")), 30000);

    QVERIFY(touch(release));
    // Each try runs a task: one answer decides, with no second run for the verdict.
    const auto freed = TestWait::forSnapshot(
        [&]() {
            // Each try starts a real task, so the answer of that try is final.
            return runManyAs(kNobody, 1, m_probe->signedProbe(), {QStringLiteral("exit"), QStringLiteral("0")}, false);
        },
        [](const QString& errors) { return errors == QLatin1String("errors -:1"); }, 60000);
    // The last snapshot must be a success: a place was given back once the programs ended.
    QCOMPARE(freed.value, QStringLiteral("errors -:1"));
}

void TestTaskwarden::testRootProgramsBoundedAcrossUsers()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    const QString release = m_runDir + QStringLiteral("-release");
    const QStringList lingering {QStringLiteral("wait-file"), release, QStringLiteral("0")};
    // Five users, each within its own limit, together past the limit of all users.
    std::vector<std::unique_ptr<TestChildProcess>> users;
    // Uids kNobody - 4 through kNobody: five users, 8 tasks each, 40 in all.
    for (quint32 uid = kNobody - 4; uid <= kNobody; ++uid) {
        users.push_back(
            startOtherUserClient({QStringLiteral("--many"), QStringLiteral("8"), m_probe->signedProbe(),
                                     TaskProbeFixture::probeArgs(m_probe->newReport(), lingering), QStringLiteral("0")},
                uid));
    }
    int started = 0;
    int refused = 0;
    for (auto& user : users) {
        const QString line = user->waitForLine(QStringLiteral("errors"), 120000);
        QVERIFY2(!line.isEmpty(), "a user got no answer to every task");
        // Each line's counts are summed, "-:8" as started and "unknown:3" as refused.
        const QRegularExpression counts(QStringLiteral("(-|unknown):(\\d+)"));
        for (auto match = counts.globalMatch(line); match.hasNext();) {
            const QRegularExpressionMatch count = match.next();
            (count.captured(1) == QLatin1String("-") ? started : refused) += count.captured(2).toInt();
        }
    }
    // 32 start and 8 are refused: the limit of all users together is 32, though no user passed its
    // own 8.
    QCOMPARE(started, 32);
    QCOMPARE(refused, 8);
    QTRY_VERIFY_WITH_TIMEOUT(
        taskwarden->errorOutput().contains(QStringLiteral("refused, 32 tasks or programs of all users")), 30000);
    // Lets the 32 programs end.
    QVERIFY(touch(release));
}

void TestTaskwarden::testProgramsRunningAsTheirUserLeaveTheSharedPlaces_data()
{
    QTest::addColumn<bool>("wait");

    QTest::addRow("started without waiting") << false;
    QTest::addRow("waited for") << true;
}

void TestTaskwarden::testProgramsRunningAsTheirUserLeaveTheSharedPlaces()
{
    QFETCH(bool, wait);

    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    const QString release = m_runDir + QStringLiteral("-release");
    QList<qint64> programs;
    // Whatever the outcome, the programs go on and end.
    const auto resume = qScopeGuard([&programs, &release] {
        touch(release);
        for (const qint64 pid : qAsConst(programs)) {
            ::kill(static_cast<pid_t>(pid), SIGCONT);
        }
    });
    // Four users fill their own places with programs that take on their user's id, as an installer
    // for a user's own folder does, and then wait; one user's are stopped besides.
    std::vector<std::unique_ptr<TestChildProcess>> users;
    // Four users, kNobody - 4 through kNobody - 1; kNobody stays free to be served below.
    for (quint32 uid = kNobody - 4; uid < kNobody; ++uid) {
        const QString report = m_probe->newReport();
        // Written by the programs once they run as their user.
        QVERIFY(touch(report));
        // 0x6666 gives read and write to owner, user, group and others, so probes running as any
        // of these users can write it.
        QVERIFY(QFile::setPermissions(report, QFileDevice::Permissions(0x6666)));
        users.push_back(startOtherUserClient(
            {QStringLiteral("--many"), QStringLiteral("8"), m_probe->signedProbe(),
                TaskProbeFixture::probeArgs(
                    report, {QStringLiteral("as-asker"), QStringLiteral("wait-file"), release, QStringLiteral("0")}),
                QString::number(wait ? 1 : 0)},
            uid));
        const QString runningAs = QStringLiteral(" uid %1").arg(uid);
        // Each probe writes a line containing " uid N" once it runs as its user; the second field
        // of that line is the probe's pid.
        QTRY_VERIFY_WITH_TIMEOUT(TaskProbeFixture::report(report).filter(runningAs).size() == 8, 60000);
        for (const QString& line : TaskProbeFixture::report(report).filter(runningAs)) {
            programs << line.split(QLatin1Char(' ')).value(1).toLongLong();
        }
        // Not waited for: the answers come at start, eight without error.
        if (!wait) {
            QCOMPARE(users.back()->waitForLine(QStringLiteral("errors"), 120000), QStringLiteral("errors -:8"));
        }
    }
    // Eight programs from each of four users: 32, the limit of all users together.
    QCOMPARE(programs.size(), 32);
    // The first eight pids belong to uid kNobody - 4; they are stopped.
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(::kill(static_cast<pid_t>(programs.at(i)), SIGSTOP), 0);
    }

    // A fifth user is served: what the others' own programs hold is theirs, not what all share.
    const QStringList quick {QStringLiteral("exit"), QStringLiteral("0")};
    // The fifth user still gets its task run, since programs that took their user's id no longer
    // count toward the shared 32; uid kNobody - 4, whose eight are still held (stopped ones
    // included), is refused.
    QCOMPARE(runManyAs(kNobody, 1, m_probe->signedProbe(), quick, true), QStringLiteral("errors -:1"));
    // And each of the four is still held to its own limit.
    QCOMPARE(runManyAs(kNobody - 4, 1, m_probe->signedProbe(), quick, true), QStringLiteral("errors unknown:1"));
    // The refusal is logged against that user's own 8 tasks.
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("refused, 8 tasks")), 30000);
    // When waited for, each client prints its line only after its programs end, so the programs
    // are released and resumed first.
    if (wait) {
        QVERIFY(touch(release));
        for (const qint64 pid : qAsConst(programs)) {
            ::kill(static_cast<pid_t>(pid), SIGCONT);
        }
        for (auto& user : users) {
            QCOMPARE(user->waitForLine(QStringLiteral("errors"), 120000), QStringLiteral("errors -:8"));
        }
    }
}

void TestTaskwarden::testSealedCopiesBoundedAcrossUsers()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    // A signed program a little over a third of all the memory copies may take, and more than half
    // of one user's share: one such copy per user, and three users' together are too many.
    const QString large = makeLargeSignedProbe(700LL * 1024 * 1024);
    // 700 MiB, a little more after signing. With the shares SealedCopyBudget's test expects, 1024
    // MiB a user and 2048 in all: a user's second copy would pass 1024, a second user brings the
    // total to 1400, a third would pass 2048.
    QVERIFY(!large.isEmpty());

    auto taskwarden = startTaskwarden();
    const QString release = m_runDir + QStringLiteral("-release");
    const QStringList lingering {QStringLiteral("wait-file"), release, QStringLiteral("0")};
    // kNobody's two tasks: the first starts, the second is refused.
    QCOMPARE(runManyAs(kNobody, 2, large, lingering, false), QStringLiteral("errors -:1 unknown:1"));
    QCOMPARE(runManyAs(kNobody - 1, 1, large, lingering, false), QStringLiteral("errors -:1"));
    QCOMPARE(runManyAs(kNobody - 2, 1, large, lingering, false), QStringLiteral("errors unknown:1"));
    // The log gives the memory as the reason.
    QTRY_VERIFY_WITH_TIMEOUT(
        taskwarden->errorOutput().contains(QStringLiteral("would take more memory than allowed")), 30000);

    // Given back when the programs end.
    QVERIFY(touch(release));
    const auto freed = TestWait::forSnapshot(
        [&]() {
            // Waited for, so each successful try ends and gives its copy back.
            return runManyAs(kNobody - 2, 1, large, {QStringLiteral("exit"), QStringLiteral("0")}, true);
        },
        [](const QString& errors) { return errors == QLatin1String("errors -:1"); }, 60000);
    QCOMPARE(freed.value, QStringLiteral("errors -:1"));
    QFile::remove(large);
}

void TestTaskwarden::testBudgetTellsNothingOfFilesTheUserCannotRead()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    // A signed program of the user's own that takes all but 1 MiB of what one user's copies may
    // take, running until released.
    const QString large = makeLargeSignedProbe(1024LL * 1024 * 1024 - 1024 * 1024);
    QVERIFY(!large.isEmpty());
    // What kNobody's share still has free once large is held; it must lie above the hidden small
    // file's 1 KiB and below the hidden large file's 5 MiB.
    const qint64 left = 1024LL * 1024 * 1024 - QFileInfo(large).size();
    QVERIFY(left > 4096 && left < 5LL * 1024 * 1024);

    // A folder only root may enter, with a file larger than what is left and one smaller.
    const QString hidden = m_runDir + QStringLiteral("-root-only");
    QVERIFY(QDir().mkpath(hidden));
    // Only the owner, the superuser running the test, may enter; kNobody cannot look inside.
    QVERIFY(QFile::setPermissions(hidden, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(makeSparseFile(hidden + QStringLiteral("/large"), 5LL * 1024 * 1024));
    QVERIFY(writeFile(hidden + QStringLiteral("/small"), QByteArray(1024, 'x')));

    auto taskwarden = startTaskwarden();
    const QString release = m_runDir + QStringLiteral("-release");
    // Lets the probe end and removes large whichever way the test ends.
    const auto cleanUp = qScopeGuard([&release, &large] {
        touch(release);
        QFile::remove(large);
    });
    // kNobody now holds large, running, leaving only left of its share.
    QCOMPARE(runManyAs(kNobody, 1, large, {QStringLiteral("wait-file"), release, QStringLiteral("0")}, false),
        QStringLiteral("errors -:1"));
    QStringList answers;
    // large would not fit into left, small would, and missing does not exist.
    for (const char* name : {"large", "missing", "small"}) {
        answers << runManyAs(kNobody, 1, hidden + QLatin1Char('/') + QLatin1String(name),
            {QStringLiteral("exit"), QStringLiteral("0")}, true);
    }
    // Each as though nothing were there to read.
    const QString missing = QStringLiteral("errors signature_check_failure:1");
    // All three must answer exactly as the missing file does, so kNobody learns nothing of the
    // files it cannot read.
    QCOMPARE(answers, (QStringList {missing, missing, missing}));
}

void TestTaskwarden::testTasksOfAGoneClientAreDropped()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient installing(socketPath());
    QVERIFY(installing.connectToServer());
    const QString release = m_runDir + QStringLiteral("-installed");
    const QString installerReport = m_probe->newReport();
    AdminTask installer
        = probeTask(installerReport, {QStringLiteral("wait-file"), release, QStringLiteral("0")}, true, 1);
    installer.type = AdminTaskType::UpdateApp;
    QVERIFY(installing.sendTask(installer));
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(installerReport).isEmpty(), 30000);

    // A client queues updates behind the running installer and is killed.
    constexpr int kQueued = 7;
    // 7 queued plus the running installer make 8 tasks of this user, the limit
    // testTasksPerUserBounded expects.
    QStringList queuedReports;
    {
        TaskwardenTestClient gone(socketPath());
        QVERIFY(gone.connectToServer());
        for (int id = 2; id < 2 + kQueued; ++id) {
            queuedReports << m_probe->newReport();
            AdminTask update = probeTask(
                queuedReports.last(), {QStringLiteral("exit"), QStringLiteral("0")}, true, static_cast<quint32>(id));
            update.type = AdminTaskType::UpdateApp;
            QVERIFY(gone.sendTask(update));
        }
        // Only once all seven are logged as waiting does gone close, at the end of this block.
        QTRY_VERIFY_WITH_TIMEOUT(
            taskwarden->errorOutput().count(QStringLiteral("waits for the installer")) == kQueued, 30000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        taskwarden->errorOutput().contains(QStringLiteral("tasks not started yet dropped")), 30000);

    // No longer counted: the same user runs a program while the installer still runs.
    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    // The same user, this process, gets a task run while the installer still runs, so the seven no
    // longer count.
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 20);
    QVERIFY(next.sendTask(task));
    AdminTaskResult result;
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.error, std::string());

    // And never run: the next update after the installer is the next to run.
    QVERIFY(touch(release));
    // With the release file made, the installer answers first, as id 1.
    QVERIFY(installing.waitForResult(result));
    QCOMPARE(result.id, 1u);
    const QString afterReport = m_probe->newReport();
    AdminTask after = probeTask(afterReport, {QStringLiteral("exit"), QStringLiteral("0")}, true, 21);
    after.type = AdminTaskType::UpdateApp;
    // After the installer, update 21 is the next to run.
    QVERIFY(next.sendTask(after));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 21u);
    // A pause in which any dropped update that had started would have written its report.
    QThread::msleep(1500);
    for (const QString& report : qAsConst(queuedReports)) {
        QVERIFY(TaskProbeFixture::report(report).isEmpty());
    }
}

void TestTaskwarden::testChecksOfAGoneClientCountUntilTheyStop()
{
    TestServerThread<TestDownloadServer> distributionPoint;
    QString quick;
    QString slow;
    QProcessEnvironment environment;
    QVERIFY(prepareHeldChecks(distributionPoint, 1024 * 1024, quick, slow, environment));
    auto taskwarden = startTaskwarden(environment);
    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    // Idle once a task has been served: what a run keeps for good from then on (a sanitizer's
    // thread, say) is not what the checks below leave.
    const QString report = m_probe->newReport();
    // One task is served before measuring, so the idle thread count already includes what the
    // service keeps from then on.
    AdminTask task = makeCreateProcessTask(
        quick, TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("3")}), true, 19);
    QVERIFY(next.sendTask(task));
    AdminTaskResult result;
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 3);
    const qint64 pid = taskwarden->process().processId();
    const int idleThreads = TestChildProcess::ownThreadCount(pid);
    QVERIFY(idleThreads > 0);

    // Updates that name one folder 80,000 times (as much as a frame holds), each left to its check
    // when its sender goes.
    QString args;
    // 80000 repeats of the 10-character "/DIR /tmp " make 800000 characters.
    for (int i = 0; i < 80000; ++i) {
        args += QStringLiteral("/DIR /tmp ");
    }
    {
        TaskwardenTestClient gone(socketPath());
        QVERIFY(gone.connectToServer());
        // As many updates as one user may have tasks, each of slow, whose check waits for the held
        // list.
        for (quint32 id = 1; id <= AdminTasksProcessorServer::kMaxTasksPerUser; ++id) {
            AdminTask update = makeCreateProcessTask(slow, args, true, id);
            update.type = AdminTaskType::UpdateApp;
            QVERIFY(gone.sendTask(update));
        }
        // Waits until the last update, numbered kMaxTasksPerUser, is logged, then until that many
        // checks are held at the server; gone closes at the end of the block.
        QTRY_VERIFY_WITH_TIMEOUT(
            taskwarden->errorOutput().contains(
                QStringLiteral("task update_app %1,").arg(AdminTasksProcessorServer::kMaxTasksPerUser)),
            60000);
        // Every check waits there for the list; none has ended.
        QTRY_COMPARE_WITH_TIMEOUT(
            distributionPoint.call([](TestDownloadServer* server) { return server->heldCount(); }),
            AdminTasksProcessorServer::kMaxTasksPerUser, 60000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        taskwarden->errorOutput().contains(QStringLiteral("tasks not started yet dropped")), 60000);

    // Their checks still run, and are still their user's: no place is left for another task.
    QVERIFY(QFile::remove(report));
    // The report is reused; it was removed first so an empty report afterwards shows task 20 did
    // not run.
    task.id = 20;
    QVERIFY(next.sendTask(task));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 20u);
    // Refused: the checks of the gone client still hold all of its user's places.
    QVERIFY2(result.error == AdminTaskResult::kErrorUnknown, qPrintable(taskwarden->errorOutput()));
    QCOMPARE(TaskProbeFixture::report(report), QStringList());

    // Once the list comes the checks stop, and their threads, copies and places are given back.
    distributionPoint.call([](TestDownloadServer* server) { server->releaseHeld(); });
    // Once released, the thread count falls back to its idle value.
    QTRY_COMPARE_WITH_TIMEOUT(TestChildProcess::ownThreadCount(pid), idleThreads, 60000);
    // The same task now runs, with its exit code 3.
    task.id = 21;
    QVERIFY(next.sendTask(task));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 21u);
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 3);
}

void TestTaskwarden::testRunningOutOfDescriptorsLeavesTheListener()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient probe(socketPath());
    QVERIFY(probe.connectToServer());
    // The first connection is closed again so it does not count among the descriptors below.
    probe.close();
    // Its limit lowered under it to a few descriptors more than it holds, so that the users'
    // connections below run it out of descriptors long before any bound on connections is met.
    const qint64 pid = taskwarden->process().processId();
    // Each entry in /proc/<pid>/fd is one open descriptor.
    const int held = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size();
    QVERIFY(held > 0);
    // Soft and hard limits are both set to 32 more than the service holds.
    const QString limit = QString::number(held + 32);
    QElapsedTimer outOfDescriptors;
    outOfDescriptors.start();
    QCOMPARE(QProcess::execute(QStringLiteral("prlimit"),
                 {QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--nofile=%1:%1").arg(limit)}),
        0);

    // Five users with all the connections each may hold, more than the descriptors left.
    std::vector<std::unique_ptr<TestChildProcess>> users;
    for (quint32 uid = kNobody - 4; uid <= kNobody; ++uid) {
        // Five users with 16 connections each, 80 in all, well over the 32 spare descriptors.
        users.push_back(startOtherUserClient({QStringLiteral("--hold"), QStringLiteral("16")}, uid));
    }
    for (auto& user : users) {
        // Each client must print its held line; its error output explains a missing one.
        QVERIFY2(!user->waitForLine(QStringLiteral("held"), 60000).isEmpty(), qPrintable(user->errorOutput()));
    }
    const QString outOfFiles = QStringLiteral("cannot accept a connection (Too many open files), trying again");
    QTRY_VERIFY2_WITH_TIMEOUT(
        taskwarden->errorOutput().count(outOfFiles) >= 3, qPrintable(taskwarden->errorOutput()), 60000);
    const int failures = taskwarden->errorOutput().count(outOfFiles);
    // The bound allows one failure per pause and the first; with a pause of 1000 ms, for instance,
    // 20000 ms allow 20000 × 100 / 95000 = 21, plus the first, 22.
    const qint64 elapsedMs = outOfDescriptors.elapsed();
    // It rests between attempts instead of spinning on a listener that stays readable: at most
    // one attempt per pause (timers may fire up to 5 % early), and the first.
    QVERIFY2(failures <= elapsedMs * 100 / (LocalSocketListener::kRetryMs * 95) + 1,
        qPrintable(QStringLiteral("%1 attempts in %2 ms").arg(failures).arg(elapsedMs)));
    // Still running, and its socket still there.
    QVERIFY(taskwarden->isRunning());
    QVERIFY(QFileInfo::exists(socketPath()));

    // Once they are gone, another user is served with the descriptors the service has.
    for (auto& user : users) {
        // Closing their input lets each client end; each must exit 0.
        user->process().closeWriteChannel();
        QCOMPARE(user->waitForExit(), 0);
    }
    // A new client is served with the descriptors the service has left.
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("4")}, true, 30);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(taskwarden->errorOutput()));
    QCOMPARE(result.createProcess.exitCode, 4);
}

void TestTaskwarden::testCheckThatCannotBeMadeIsNoBadSignature()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    AdminTask first = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("3")}, true, 1);
    QVERIFY(client.sendTask(first));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    // The first program runs and ends before the descriptors are counted.
    QCOMPARE(result.createProcess.exitCode, 3);

    // No descriptor left beyond those it holds once the first program is gone (the soft limit: a
    // raised one is given back below); a few that it closes after the count still leave too few
    // for the check's pipe or the program's copy.
    const qint64 pid = taskwarden->process().processId();
    // Counted only once the first program's descriptors have gone.
    const int count = settledDescriptorCount(pid);
    QVERIFY(count > 0);
    // Only the soft limit is lowered; the hard one stays, so it can be raised to 1024 again below.
    QVERIFY(setDescriptorLimit(pid, count));

    // The program was never looked at: an error, not a program badly signed.
    AdminTask starved = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("4")}, true, 2);
    QVERIFY(client.sendTask(starved));
    QVERIFY2(client.waitForResult(result), qPrintable(taskwarden->errorOutput()));
    QCOMPARE(result.id, 2u);
    // Refused as unknown, not as badly signed.
    QCOMPARE(QString::fromStdString(result.error), QStringLiteral("unknown"));
    // The log line must name the shortage.
    const QRegularExpression told(QStringLiteral("task 2 refused, the service cannot [a-z' ]+: Too many open files"));
    QTRY_VERIFY2_WITH_TIMEOUT(taskwarden->errorOutput().contains(told), qPrintable(taskwarden->errorOutput()), 30000);

    // With its descriptors back the same program is checked and run.
    QVERIFY(setDescriptorLimit(pid, 1024));
    AdminTask again = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("5")}, true, 3);
    QVERIFY(client.sendTask(again));
    QVERIFY2(client.waitForResult(result), qPrintable(taskwarden->errorOutput()));
    QCOMPARE(result.id, 3u);
    QVERIFY(result.error.empty());
    QCOMPARE(result.createProcess.exitCode, 5);
}

int TestTaskwarden::settledDescriptorCount(qint64 pid)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    const auto held = [&descriptors]() {
        return descriptors.entryList(QDir::NoDotAndDotDot | QDir::System).size();
    };
    int count = held();
    // Counts every 100 ms, at most 50 times (5 s), and stops when two counts in a row agree; if
    // they never do, the last count is returned.
    for (int i = 0; i < 50; ++i) {
        QThread::msleep(100);
        const int now = held();
        if (now == count) {
            break;
        }
        count = now;
    }
    return count;
}

bool TestTaskwarden::setDescriptorLimit(qint64 pid, int limit)
{
    // "--nofile=N:" with nothing after the colon sets the soft limit and leaves the hard one; true
    // only when prlimit exits with 0.
    return QProcess::execute(QStringLiteral("prlimit"),
               {QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--nofile=%1:").arg(limit)})
        == 0;
}

void TestTaskwarden::testShortageInsideTheCheckIsNoBadSignature()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    AdminTask first = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("3")}, true, 1);
    QVERIFY(client.sendTask(first));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    const qint64 pid = taskwarden->process().processId();
    const int count = settledDescriptorCount(pid);
    QVERIFY(count > 0);

    // A few descriptors to spare, then a few more: somewhere among these limits the check runs
    // short while it reads the trusted certificates and revocation lists, after the copy was made.
    QStringList errors;
    // Limits from count + 1 to count + 24, with task ids 11 to 34.
    for (int spare = 1; spare <= 24; ++spare) {
        QVERIFY(setDescriptorLimit(pid, count + spare));
        AdminTask task
            = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 10 + spare);
        QVERIFY(client.sendTask(task));
        QVERIFY2(client.waitForResult(result), qPrintable(taskwarden->errorOutput()));
        // Back to 1024 after each answer, so each limit is set against a service that has its
        // descriptors back.
        QVERIFY(setDescriptorLimit(pid, 1024));
        QCOMPARE(result.id, quint32(10 + spare));
        // "-" stands for no error.
        errors << (result.error.empty() ? QStringLiteral("-") : QString::fromStdString(result.error));
    }
    // The signed program is never called badly signed: it runs, or the service says it could not check.
    QVERIFY2(!errors.contains(QStringLiteral("signature_check_failure")), qPrintable(errors.join(QLatin1Char(' '))));
    // The tightest limit must stop the service, and the widest must let the program run.
    QVERIFY2(errors.first() == QLatin1String("unknown"), qPrintable(errors.join(QLatin1Char(' '))));
    QVERIFY2(errors.last() == QLatin1String("-"), qPrintable(errors.join(QLatin1Char(' '))));
}

void TestTaskwarden::testRestartOnlyWhenTheProgramWasReplaced()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    auto taskwarden = startTaskwarden();
    // Ten restart requests with a signed installer that changes nothing.
    auto attacker = startOtherUserClient({QStringLiteral("--updates"), QStringLiteral("10"), m_probe->signedProbe(),
        TaskProbeFixture::probeArgs(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")})});
    // All ten succeed.
    QCOMPARE(attacker->waitForLine(QStringLiteral("errors"), 120000), QStringLiteral("errors -:10"));
    QCOMPARE(attacker->waitForExit(), 0);
    // Ten log lines say no restart was needed: the probe replaced nothing.
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().count(QStringLiteral("restart not needed")) == 10, 30000);

    // Still the same service once nobody is connected.
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    // The service's pid, read from the client's side of the socket.
    const qint64 pid = PeerCredentials::of(client.socket().socketDescriptor()).pid;
    // A different pid means a restart happened; it is recorded so cleanup stops that process
    // before the comparison below fails.
    if (pid != taskwarden->process().processId()) {
        m_restartedPid = pid;
    }
    QCOMPARE(pid, taskwarden->process().processId());
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 40);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 40u);
    QVERIFY(taskwarden->isRunning());
}

QTEST_GUILESS_MAIN(TestTaskwarden)
#include "TestTaskwarden.moc"
