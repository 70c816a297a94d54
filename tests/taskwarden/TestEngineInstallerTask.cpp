// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The browser engine installer of the build, signed by the maker of a test CA, downloaded and
// installed by the program's engine installer through the built taskwarden; the same installer
// with one byte changed is refused by the service and never runs; and another user who points it
// at folders through the service gets it into no folder but a program folder of tavdesk that is
// root's or their own.

#include <memory>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "client/wbahost/CcAppWbaModuleInstaller.h"
#include "kescl/admintasks/AdminTaskClientUid.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "kescl/launch/JoinCommandLineArguments.h"
#include "support/TestChildProcess.h"
#include "support/TestClientProfile.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestOtherUser.h"
#include "support/TestOwnUser.h"
#include "support/linux/TestUnusableLock.h"

namespace
{
const QString kSocketName = QStringLiteral("84C98A92-53D1-4833-9FC9-F683966BB96D");
const QString kInstallerPath = QStringLiteral("/cef/cef_3.2704.1434.gec3e9ed_x64.exe");
const QStringList kEngineFiles {QStringLiteral("cef.pak"), QStringLiteral("icudtl.dat"), QStringLiteral("libcef.so"),
    QStringLiteral("locales/en-US.pak")};
const QString kProgramFile = QStringLiteral("tavdesk");
/** What a program folder holds once the engine is in. */
const QStringList kInstalledFolder = QStringList(kEngineFiles) << kProgramFile;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

/** "mode:owner" of every file and folder below folder, by relative path: what an attack may not change. */
QStringList folderState(const QString& folder)
{
    QStringList state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        state << QStringLiteral("%1 %2:%3 %4")
                     .arg(QDir(folder).relativeFilePath(path))
                     .arg(int(info.permissions()), 0, 16)
                     .arg(info.ownerId())
                     .arg(QString::fromLatin1(contents(path).toHex().left(64)));
    }
    state.sort();
    return state;
}

bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

/** A folder holding the program file tavdesk, as an install lays it out, owned by owner, with mode. */
bool makeProgramFolder(const QString& folder, const QString& owner, const QString& mode)
{
    return QDir().mkpath(folder) && write(folder + QLatin1Char('/') + kProgramFile, "#!/bin/sh\n")
        && run(QStringLiteral("chown"), {QStringLiteral("-R"), owner, folder})
        && run(QStringLiteral("chmod"), {mode, folder});
}
} // namespace

class TestEngineInstallerTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void testSignedInstallerInstalledThroughTaskwarden();
    void testChangedByteRefusedAndNeverRun();
    void testUpdateIntoServiceFolderRunsUnderItsLock();
    void testUnusableLockOfServiceFolderAnsweredAtOnce_data();
    void testUnusableLockOfServiceFolderAnsweredAtOnce();
    void testUserHoldingOwnFolderLockHoldsNobodyBack();
    void testUpdateNotWaitedForIsRefused();
    void testOtherUsersFolders_data();
    void testOtherUsersFolders();

private:
    /** The service installed in the folder the engine goes into, as the program's is; its socket path. */
    std::unique_ptr<TestChildProcess> startServiceInTarget(QString& socketPath);
    /** An update task of the signed engine installer into folder, as a sender of it would make it. */
    AdminTask engineUpdate(const QString& folder, quint32 id) const;

    std::unique_ptr<TestClientProfile> m_profile;
    TaskProbeFixture* m_probe = nullptr;
    std::unique_ptr<TestChildProcess> m_taskwarden;
    QString m_signed;
    QString m_changed;
    QString m_target;
    int m_runs = 0;
};

void TestEngineInstallerTask::initTestCase()
{
    // Made first, in the system's temporary folder: a socket path must stay short.
    m_probe = new TaskProbeFixture;
    QVERIFY(m_probe->isValid());
    m_profile = std::make_unique<TestClientProfile>();
    QVERIFY(m_profile->isValid());
    m_signed = m_probe->dir() + QStringLiteral("/signed-installer.exe");
    QVERIFY(m_probe->sign(QStringLiteral(TAV_ENGINE_INSTALLER), m_signed));
    QByteArray bytes = contents(m_signed);
    QVERIFY(bytes.size() > 1000);
    // One byte inside the carried engine, well before the signature.
    bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
    m_changed = m_probe->dir() + QStringLiteral("/changed-installer.exe");
    QVERIFY(write(m_changed, bytes));
}

void TestEngineInstallerTask::init()
{
    const QString runDir = m_probe->socketDir() + QStringLiteral("/run-%1").arg(++m_runs);
    m_target = m_probe->dir() + QStringLiteral("/Program %1").arg(m_runs);
    // The test's own user's, whom the service and its installers run as.
    QVERIFY(makeProgramFolder(m_target, TestOwnUser::owner(), QStringLiteral("755")));
    // The program's launcher finds the service where the service listens.
    qputenv("TAV_ADMIN_SOCKET_DIR", QFile::encodeName(runDir));
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    // A value the service inherits names nobody: each task's installer is told its own sender.
    environment.insert(QString::fromLatin1(kAdminTaskClientUidVariable), QStringLiteral("1"));
    m_taskwarden = std::make_unique<TestChildProcess>(QStringLiteral(TAV_TASKWARDEN), QStringList(), environment);
    TaskwardenTestClient probe(runDir + QLatin1Char('/') + kSocketName);
    QVERIFY2(probe.connectToServer(), qPrintable(m_taskwarden->errorOutput()));
}

void TestEngineInstallerTask::cleanup()
{
    if (m_taskwarden && QTest::currentTestFailed()) {
        qWarning("%s", qUtf8Printable(m_taskwarden->errorOutput()));
    }
    m_taskwarden.reset();
}

void TestEngineInstallerTask::cleanupTestCase()
{
    delete m_probe;
}

void TestEngineInstallerTask::testSignedInstallerInstalledThroughTaskwarden()
{
    TestDownloadServer server;
    TestDownloadServer::Response answer;
    answer.body = contents(m_signed);
    server.setResponse(kInstallerPath, answer);
    QVERIFY(server.start());
    FetchcoreTestFactory downloads;
    QVERIFY(downloads.hasModule());

    CcAppWbaModuleInstaller installer(server.url(kInstallerPath), downloads.factory());
    installer.setTargetFolder(m_target);
    QSignalSpy running(&installer, &CcAppWbaModuleInstaller::running);
    installer.install();
    QTRY_COMPARE_WITH_TIMEOUT(running.count(), 2, 120000);
    QCOMPARE(installer.downloadErrorCode(), 0);
    QVERIFY(!installer.isLaunchFailed());
    QCOMPARE(TestFiles::installedFiles(m_target), kInstalledFolder);
    // The service ran it, and it succeeded there: no direct start was needed.
    QTRY_VERIFY(m_taskwarden->errorOutput().contains(QStringLiteral("finished, error \"\", exit code 0")));
    QVERIFY(m_taskwarden->errorOutput().contains(QStringLiteral("task create_process")));
}

void TestEngineInstallerTask::testChangedByteRefusedAndNeverRun()
{
    TaskwardenTestClient client(qEnvironmentVariable("TAV_ADMIN_SOCKET_DIR") + QLatin1Char('/') + kSocketName);
    QVERIFY(client.connectToServer());
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"),
        QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/DIR"), m_target};
    // The task exactly as the program's launcher sends it.
    AdminTask task = makeCreateProcessTask(m_changed, joinCommandLineArguments(arguments), true);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result));
    QCOMPARE(QString::fromStdString(result.error), QStringLiteral("signature_check_failure"));
    // Had it run as the service's user, the engine would be there now.
    QCOMPARE(TestFiles::installedFiles(m_target), QStringList {kProgramFile});

    // The signed one through the same connection and wire, for contrast.
    task = makeCreateProcessTask(m_signed, joinCommandLineArguments(arguments), true);
    QVERIFY(client.sendTask(task));
    QVERIFY(client.waitForResult(result));
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(TestFiles::installedFiles(m_target), kInstalledFolder);
}

std::unique_ptr<TestChildProcess> TestEngineInstallerTask::startServiceInTarget(QString& socketPath)
{
    const QString service = QDir(m_target).filePath(QStringLiteral("taskwarden"));
    if (!QFile::copy(QStringLiteral(TAV_TASKWARDEN), service)) {
        return nullptr;
    }
    const QString runDir = m_probe->socketDir() + QStringLiteral("/run-own-%1").arg(m_runs);
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    // An inherited name of a lock is the service's to drop, not to pass on.
    environment.insert(QStringLiteral("TAV_PROGRAM_FOLDER_LOCK"), QStringLiteral("0:0"));
    socketPath = runDir + QLatin1Char('/') + kSocketName;
    return std::make_unique<TestChildProcess>(service, QStringList(), environment);
}

AdminTask TestEngineInstallerTask::engineUpdate(const QString& folder, quint32 id) const
{
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder};
    AdminTask task = makeCreateProcessTask(m_signed, joinCommandLineArguments(arguments), true, id);
    task.type = AdminTaskType::UpdateApp;
    return task;
}

void TestEngineInstallerTask::testUpdateIntoServiceFolderRunsUnderItsLock()
{
    QString socketPath;
    const auto own = startServiceInTarget(socketPath);
    QVERIFY(own);
    TaskwardenTestClient client(socketPath);
    QVERIFY2(client.connectToServer(), qPrintable(own->errorOutput()));

    AdminTask task = engineUpdate(m_target, 4);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(result.id, 4u);
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(
        TestFiles::installedFiles(m_target), QStringList(kEngineFiles) << QStringLiteral("taskwarden") << kProgramFile);
    // Its keeper held the folder's lock and recorded the install's end beside it.
    const QList<QByteArray> record = contents(m_target + QStringLiteral("/.install-status")).trimmed().split(' ');
    QCOMPARE(record.size(), 6);
    QCOMPARE(record.at(1), QByteArray("exited"));
    QCOMPARE(record.at(3), QByteArray("0"));
    QCOMPARE(QByteArray::fromHex(record.at(4)), QFile::encodeName(m_signed));
}

void TestEngineInstallerTask::testUnusableLockOfServiceFolderAnsweredAtOnce_data()
{
    TestUnusableLock::addRows();
}

void TestEngineInstallerTask::testUnusableLockOfServiceFolderAnsweredAtOnce()
{
    QFETCH(QString, kind);
    const QString cannot = TestUnusableLock::cannotMake(kind);
    if (!cannot.isEmpty()) {
        QSKIP(qPrintable(cannot));
    }
    QString socketPath;
    const auto own = startServiceInTarget(socketPath);
    QVERIFY(own);
    TaskwardenTestClient client(socketPath);
    QVERIFY2(client.connectToServer(), qPrintable(own->errorOutput()));
    QVERIFY(TestUnusableLock::make(m_target, kind));

    AdminTask task = engineUpdate(m_target, 6);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(result.id, 6u);
    QCOMPARE(QString::fromStdString(result.error), QStringLiteral("unknown"));
    const QStringList untouched {QStringLiteral("taskwarden"), kProgramFile};
    QCOMPARE(TestFiles::installedFiles(m_target), untouched);
    // Told once, as a failure, and never as a wait; the line goes out before the answer.
    QTRY_VERIFY2(own->errorOutput().contains(QStringLiteral("update_app 6 finished")), qPrintable(own->errorOutput()));
    const QString log = own->errorOutput();
    QCOMPARE(log.count(QStringLiteral("cannot be used")), 1);
    QVERIFY2(!log.contains(QStringLiteral("waits for the installer")), qPrintable(log));
}

void TestEngineInstallerTask::testUserHoldingOwnFolderLockHoldsNobodyBack()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    QString socketPath;
    const auto own = startServiceInTarget(socketPath);
    QVERIFY(own);
    TaskwardenTestClient client(socketPath);
    QVERIFY2(client.connectToServer(), qPrintable(own->errorOutput()));
    // The other user's own program folder, whose lock that user holds and never lets go.
    const QString users = m_probe->dir() + QStringLiteral("/Users Program %1").arg(m_runs);
    QVERIFY(makeProgramFolder(users, QStringLiteral("65534:65534"), QStringLiteral("755")));
    const QString lock = users + QStringLiteral("/.install-lock");
    QVERIFY(write(lock, QByteArray()));
    QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("600"), lock}));
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("65534:65534"), lock}));
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), QFileInfo(socketPath).path());
    TestChildProcess holder(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral("flock"),
            {QStringLiteral("-n"), lock, QStringLiteral("-c"), QStringLiteral("echo held; read line")}),
        environment);
    QCOMPARE(holder.waitForLine(QStringLiteral("held")), QStringLiteral("held"));

    // That user's update aims the service's installer at the user's own folder.
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), users};
    TestChildProcess sender(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {QStringLiteral("--updates"), QStringLiteral("1"), m_signed, joinCommandLineArguments(arguments)}),
        environment);
    // Its installer has run under the service's folder lock once a record of it is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_target + QStringLiteral("/.install-status")), 60000);

    // Everybody else's update of the service's folder runs all the same.
    AdminTask task = engineUpdate(m_target, 8);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(
        TestFiles::installedFiles(m_target), QStringList(kEngineFiles) << QStringLiteral("taskwarden") << kProgramFile);
    // The other user's got its answer, and nothing went into that user's folder.
    QCOMPARE(sender.waitForLine(QStringLiteral("errors")), QStringLiteral("errors -:1"));
    const QStringList programOnly {kProgramFile};
    QCOMPARE(TestFiles::installedFiles(users), programOnly);
}

void TestEngineInstallerTask::testUpdateNotWaitedForIsRefused()
{
    QString socketPath;
    const auto own = startServiceInTarget(socketPath);
    QVERIFY(own);
    TaskwardenTestClient client(socketPath);
    QVERIFY2(client.connectToServer(), qPrintable(own->errorOutput()));
    // Not waited for, its installer would run on outside the folder's lock, beside the next one.
    AdminTask detached = engineUpdate(m_target, 10);
    detached.createProcess.wait = false;
    AdminTask waited = engineUpdate(m_target, 11);
    QVERIFY(client.sendTask(detached));
    QVERIFY(client.sendTask(waited));
    AdminTaskResult first;
    AdminTaskResult second;
    QVERIFY2(client.waitForResult(first) && client.waitForResult(second), qPrintable(own->errorOutput()));
    QCOMPARE(first.id, 10u);
    QCOMPARE(QString::fromStdString(first.error), QStringLiteral("unknown"));
    QCOMPARE(second.id, 11u);
    QCOMPARE(QString::fromStdString(second.error), QString());
    QCOMPARE(second.createProcess.exitCode, 0);
    // One install ran, the waited one, under the lock: the record counts it alone.
    const QList<QByteArray> record = contents(m_target + QStringLiteral("/.install-status")).trimmed().split(' ');
    QCOMPARE(record.value(0), QByteArray("1"));
    QCOMPARE(record.value(1), QByteArray("exited"));
}

void TestEngineInstallerTask::testOtherUsersFolders_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("holdsProgram");
    QTest::addColumn<QString>("result");
    QTest::addColumn<uint>("installedBy");

    // Every refusal gives one answer, so that the answer tells nothing about a folder it hides.
    QTest::addRow("another program's folder of root")
        << QStringLiteral("0:0") << QStringLiteral("755") << false << QStringLiteral("result - 1") << 0u;
    QTest::addRow("root-only folder") << QStringLiteral("0:0") << QStringLiteral("700") << false
                                      << QStringLiteral("result - 1") << 0u;
    QTest::addRow("root-only program folder")
        << QStringLiteral("0:0") << QStringLiteral("700") << true << QStringLiteral("result - 1") << 0u;
    QTest::addRow("missing folder") << QString() << QString() << false << QStringLiteral("result - 1") << 0u;
    QTest::addRow("program folder of another user")
        << QStringLiteral("1:1") << QStringLiteral("755") << true << QStringLiteral("result - 1") << 0u;
    QTest::addRow("program folder of root")
        << QStringLiteral("0:0") << QStringLiteral("755") << true << QStringLiteral("result - 0") << 0u;
    QTest::addRow("the user's own program folder")
        << QStringLiteral("65534:65534") << QStringLiteral("755") << true << QStringLiteral("result - 0") << 65534u;
}

void TestEngineInstallerTask::testOtherUsersFolders()
{
    QFETCH(QString, owner);
    QFETCH(QString, mode);
    QFETCH(bool, holdsProgram);
    QFETCH(QString, result);
    QFETCH(uint, installedBy);
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    // Engine data files already there, which an install replaces.
    const QString folder = m_probe->dir() + QStringLiteral("/Target %1").arg(m_runs);
    if (!owner.isEmpty()) {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/locales")));
        QVERIFY(write(folder + QStringLiteral("/icudtl.dat"), "stale engine data"));
        QVERIFY(write(folder + QStringLiteral("/locales/en-US.pak"), "stale engine texts"));
        if (holdsProgram) {
            QVERIFY(makeProgramFolder(folder, owner, mode));
        } else {
            QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-R"), owner, folder}));
            QVERIFY(run(QStringLiteral("chmod"), {mode, folder}));
        }
    }
    const QStringList before = folderState(folder);
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"),
        QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/DIR"), folder};

    // The signed installer of the build, sent by the other user exactly as tavdesk sends it.
    // The other user's client finds the service through this process's environment, set by init.
    const QProcessEnvironment environment = m_probe->environment();
    TestChildProcess client(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {m_signed, joinCommandLineArguments(arguments), QStringLiteral("1")}),
        environment);
    QCOMPARE(client.waitForLine(QStringLiteral("result"), 120000), result);
    QCOMPARE(client.waitForExit(), 0);
    if (result.endsWith(QLatin1Char('1'))) {
        QCOMPARE(folderState(folder), before);
        QCOMPARE(QFileInfo::exists(folder), !owner.isEmpty());
        return;
    }
    QCOMPARE(TestFiles::installedFiles(folder), kInstalledFolder);
    for (const QString& file : kEngineFiles) {
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + file).ownerId(), installedBy);
    }
    QVERIFY(contents(folder + QStringLiteral("/icudtl.dat")) != "stale engine data");
}

QTEST_GUILESS_MAIN(TestEngineInstallerTask)
#include "TestEngineInstallerTask.moc"
