// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The built taskwarden as clients meet it: started directly with its socket folder moved into the
// test's folder and the test CA trusted through the machine settings file.

#include <csignal>
#include <memory>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "support/TestChildProcess.h"
#include "support/TestOtherUser.h"
#include "taskwarden/linux/PeerCredentials.h"

namespace
{
const QString kSocketName = QStringLiteral("84C98A92-53D1-4833-9FC9-F683966BB96D");
const QString kLockName = QStringLiteral("98C99873-E53F-4611-A5FA-F7A782451040.lock");

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

bool processExists(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

/** Ends a process this test did not start itself, and waits until it is gone. */
bool stopProcess(qint64 pid)
{
    if (!processExists(pid)) {
        return true;
    }
    ::kill(static_cast<pid_t>(pid), SIGTERM);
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
    void testUnusableRuntimeFolderExits1_data();
    void testUnusableRuntimeFolderExits1();
    void testFolderAndModes();
    void testGarbageThenValidTask();
    void testOversizedFrameDropsOnlyItsConnection();
    void testResultsInOrderOfFinishing();
    void testTasksPerUserBounded();
    void testRestartWaitsForOtherClient();
    void testRestartByServiceManager();
    void testOtherUserServed();
    void testProgramsDoNotKeepTheLock();
    void testUpdateWaitsForInstallerOfKilledService();

private:
    std::unique_ptr<TestChildProcess> startTaskwarden(const QProcessEnvironment& extra = {});
    QString socketPath() const;
    AdminTask probeTask(const QString& report, const QStringList& items, bool wait, quint32 id = 0) const;

    TaskProbeFixture* m_probe = nullptr;
    QString m_runDir;
    int m_runs = 0;
    qint64 m_restartedPid = 0;
};

void TestTaskwarden::initTestCase()
{
    m_probe = new TaskProbeFixture;
    QVERIFY(m_probe->isValid());
}

void TestTaskwarden::init()
{
    m_runDir = m_probe->dir() + QStringLiteral("/run-%1").arg(++m_runs);
}

void TestTaskwarden::cleanup()
{
    QVERIFY(stopProcess(m_restartedPid));
    m_restartedPid = 0;
}

void TestTaskwarden::cleanupTestCase()
{
    delete m_probe;
}

std::unique_ptr<TestChildProcess> TestTaskwarden::startTaskwarden(const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_runDir);
    environment.remove(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"));
    environment.insert(extra);
    return std::make_unique<TestChildProcess>(QStringLiteral(TAV_TASKWARDEN), QStringList(), environment);
}

QString TestTaskwarden::socketPath() const
{
    return m_runDir + QLatin1Char('/') + kSocketName;
}

AdminTask TestTaskwarden::probeTask(const QString& report, const QStringList& items, bool wait, quint32 id) const
{
    return makeCreateProcessTask(m_probe->signedProbe(), TaskProbeFixture::probeArgs(report, items), wait, id);
}

void TestTaskwarden::testSecondCopyExitsWhileFirstAnswers()
{
    auto first = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("5")}, true, 1);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 5);

    auto second = startTaskwarden();
    QCOMPARE(second->waitForExit(), 0);

    task.id = 2;
    QVERIFY(client.sendTask(task));
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QVERIFY(first->isRunning());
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

    if (kind == QLatin1String("file")) {
        QVERIFY(touch(m_runDir));
    } else if (kind == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(m_runDir));
        QVERIFY(QFile::setPermissions(m_runDir, QFileDevice::Permissions(0x7777)));
    } else if (kind == QLatin1String("orphan")) {
        m_runDir += QStringLiteral("/missing/run");
    } else {
        if (::geteuid() != 0) {
            QSKIP("giving a folder to another user needs the superuser");
        }
        QVERIFY(QDir().mkpath(m_runDir));
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534"), m_runDir}), 0);
    }
    auto taskwarden = startTaskwarden();
    QCOMPARE(taskwarden->waitForExit(), 1);
    QVERIFY(!QFileInfo::exists(socketPath()));
}

void TestTaskwarden::testFolderAndModes()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());

    // Made by the service itself when missing: its own, readable by all, writable by it alone.
    const QFileInfo folder(m_runDir);
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(folder.ownerId(), uint(::geteuid()));
    QCOMPARE(int(folder.permissions() & 0x0777), 0x0755);
    const QFileInfo socket(socketPath());
    QCOMPARE(socket.ownerId(), uint(::geteuid()));
    const auto everyone = QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(socket.permissions() & everyone, everyone);
    const QFileInfo lock(m_runDir + QLatin1Char('/') + kLockName);
    QVERIFY(lock.isFile());
    QCOMPARE(int(lock.permissions() & 0x0777), 0x0600);
}

void TestTaskwarden::testGarbageThenValidTask()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    QVERIFY(client.sendText(QStringLiteral("not a task")));
    QVERIFY(client.sendText(QStringLiteral("{\"type\":\"create_process\",\"id\":true}")));
    QVERIFY(client.sendText(QString::fromUtf8("\xC3\x28\x00\xFF garbage")));
    QVERIFY(client.sendText(QStringLiteral("{\"type\":\"format_disk\",\"id\":\"1\",\"clientPid\":\"0\"}")));
    AdminTask first = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 1);
    QVERIFY(client.sendTask(first));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 1u);
    QCOMPARE(result.error, std::string());

    // Nothing answered the garbage: the next result is the next task's.
    AdminTask second = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    QVERIFY(client.sendTask(second));
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, 2u);
}

void TestTaskwarden::testOversizedFrameDropsOnlyItsConnection()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient hostile(socketPath());
    QVERIFY(hostile.connectToServer());
    QVERIFY(hostile.sendRaw(QByteArray::fromHex("7FFFFFFF") + QByteArray(64, 'x')));
    QVERIFY(hostile.waitForDisconnected());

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
    AdminTask slow
        = probeTask(m_probe->newReport(), {QStringLiteral("wait-file"), release, QStringLiteral("3")}, true, 1);
    AdminTask quick = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, false, 2);
    QVERIFY(client.sendTask(slow));
    QVERIFY(client.sendTask(quick));

    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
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
    constexpr quint32 kAllowed = 8;
    for (quint32 id = 1; id <= kAllowed + 1; ++id) {
        AdminTask task
            = probeTask(m_probe->newReport(), {QStringLiteral("wait-file"), release, QStringLiteral("0")}, true, id);
        QVERIFY(client.sendTask(task));
    }
    // The one too many is answered at once, without running.
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.id, kAllowed + 1);
    QCOMPARE(result.error, std::string("unknown"));
    QVERIFY(touch(release));
    QList<quint32> finished;
    for (quint32 i = 0; i < kAllowed; ++i) {
        QVERIFY(client.waitForResult(result));
        QCOMPARE(result.error, std::string());
        finished << result.id;
    }
    std::sort(finished.begin(), finished.end());
    QCOMPARE(finished, (QList<quint32> {1, 2, 3, 4, 5, 6, 7, 8}));
}

void TestTaskwarden::testRestartWaitsForOtherClient()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient bystander(socketPath());
    QVERIFY(bystander.connectToServer());
    const qint64 oldPid = PeerCredentials::of(bystander.socket().socketDescriptor()).pid;
    QCOMPARE(oldPid, taskwarden->process().processId());

    TaskwardenTestClient updater(socketPath());
    QVERIFY(updater.connectToServer());
    AdminTask update = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 7);
    update.type = AdminTaskType::UpdateApp;
    update.updateApp.restartServerAfterUpdate = true;
    QVERIFY(updater.sendTask(update));
    AdminTaskResult result;
    QVERIFY(updater.waitForResult(result));
    QCOMPARE(result.type, AdminTaskType::UpdateApp);
    QCOMPARE(result.error, std::string());
    updater.close();

    // Still serving the client that stayed, and new ones.
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("4")}, true, 8);
    QVERIFY(bystander.sendTask(task));
    QVERIFY(bystander.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 4);
    QVERIFY(taskwarden->isRunning());

    bystander.close();
    QCOMPARE(taskwarden->waitForExit(), 0);

    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    m_restartedPid = PeerCredentials::of(next.socket().socketDescriptor()).pid;
    QVERIFY(m_restartedPid > 0);
    QVERIFY(m_restartedPid != oldPid);
    AdminTask after = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 9);
    QVERIFY(next.sendTask(after));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 9u);
    // The new process holds the lock.
    auto another = startTaskwarden();
    QCOMPARE(another->waitForExit(), 0);
    next.close();
    QVERIFY(stopProcess(m_restartedPid));
    m_restartedPid = 0;
}

void TestTaskwarden::testRestartByServiceManager()
{
    QProcessEnvironment supervised;
    supervised.insert(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"), QStringLiteral("75"));
    auto taskwarden = startTaskwarden(supervised);
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    AdminTask update = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("2")}, true, 1);
    update.type = AdminTaskType::UpdateApp;
    update.updateApp.restartServerAfterUpdate = true;
    QVERIFY(client.sendTask(update));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.createProcess.exitCode, 2);
    client.close();
    QCOMPARE(taskwarden->waitForExit(), 75);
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

    const QString report = m_probe->newReport();
    QProcess client;
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_runDir);
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {m_probe->signedProbe(), TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("6")}),
                QStringLiteral("1")}));
    QVERIFY(client.waitForFinished(60000));
    QCOMPARE(client.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()).trimmed(), QStringLiteral("result - 6"));
    // Run by the service, with its rights, and logged with the sender's user id.
    QVERIFY(TaskProbeFixture::report(report).value(0).endsWith(QStringLiteral(" uid %1").arg(::geteuid())));
    QTRY_VERIFY_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("uid 65534")), 30000);
}

void TestTaskwarden::testProgramsDoNotKeepTheLock()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString release = m_runDir + QStringLiteral("-release");
    const QString report = m_probe->newReport();
    AdminTask lingering = probeTask(report, {QStringLiteral("wait-file"), release, QStringLiteral("0")}, false, 1);
    QVERIFY(client.sendTask(lingering));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(result.error, std::string());
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(report).isEmpty(), 30000);
    client.close();
    taskwarden->terminate();

    // The program started by the old instance still runs; a new instance takes the lock.
    auto successor = startTaskwarden();
    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    AdminTask task = probeTask(m_probe->newReport(), {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    QVERIFY(next.sendTask(task));
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QVERIFY(successor->isRunning());
    QVERIFY(touch(release));
}

void TestTaskwarden::testUpdateWaitsForInstallerOfKilledService()
{
    auto taskwarden = startTaskwarden();
    TaskwardenTestClient client(socketPath());
    QVERIFY(client.connectToServer());
    const QString release = m_runDir + QStringLiteral("-installed");
    const QString firstReport = m_probe->newReport();
    AdminTask first = probeTask(firstReport, {QStringLiteral("wait-file"), release, QStringLiteral("0")}, true, 1);
    first.type = AdminTaskType::UpdateApp;
    QVERIFY(client.sendTask(first));
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(firstReport).isEmpty(), 30000);
    // The service dies during the install; its installer lives on, as under the service manager.
    taskwarden->kill();
    client.close();

    auto successor = startTaskwarden();
    TaskwardenTestClient next(socketPath());
    QVERIFY(next.connectToServer());
    const QString secondReport = m_probe->newReport();
    AdminTask second = probeTask(secondReport, {QStringLiteral("exit"), QStringLiteral("0")}, true, 2);
    second.type = AdminTaskType::UpdateApp;
    QVERIFY(next.sendTask(second));
    QTRY_VERIFY_WITH_TIMEOUT(
        successor->errorOutput().contains(QStringLiteral("task 2 waits for the installer")), 30000);
    QVERIFY(TaskProbeFixture::report(secondReport).isEmpty());

    QVERIFY(touch(release));
    AdminTaskResult result;
    QVERIFY(next.waitForResult(result));
    QCOMPARE(result.id, 2u);
    QCOMPARE(result.error, std::string());
    QVERIFY(!TaskProbeFixture::report(secondReport).isEmpty());
}

QTEST_GUILESS_MAIN(TestTaskwarden)
#include "TestTaskwarden.moc"
