// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The browser engine installer of the build, signed by the maker of a test CA, downloaded and
// installed by the program's engine installer through the built taskwarden; the same installer
// with one byte changed is refused by the service and never runs; and another user who points it
// at folders through the service gets it into no folder but a program folder of tavdesk that is
// root's or their own.

#include <memory>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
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

/** A private mount namespace can be made here. */
bool canMakeMountNamespace()
{
    return QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) == 0;
}

/** An anchored pattern for pkill -f that matches a command line starting with path. */
QString commandLinePattern(const QString& path)
{
    QString pattern = QStringLiteral("^");
    for (const QChar c : path) {
        pattern += c.isLetterOrNumber() || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('_')
            ? QString(c)
            : QStringLiteral("[%1]").arg(c);
    }
    return pattern;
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
    void testUpdateOfAnotherFolderNeverRunsUnderTheLock();
    void testInstallerOfTheFolderWaitsForItsLockWhateverTheTask();
    void testUncheckedUpdatesWaitForNoLock();
    void testProcPathAnswersAsTheDirectPath_data();
    void testProcPathAnswersAsTheDirectPath();
    void testGroupNobodyElseMayHold_data();
    void testGroupNobodyElseMayHold();
    void testArgumentTheProgramReadsAsFolderOption_data();
    void testArgumentTheProgramReadsAsFolderOption();
    void testFolderAboveInGroupOthersHold();
    void testServiceDescriptorsReachNothing();
    void testFolderDecidedIsFolderUsed();
    void testLockGrantedInOrderAsked();
    void testFifoAtShadowGroupFileRefusesTheFolder();
    void testProgramsInheritOnlyTheirOwnDescriptors();

private:
    /**
     * The arguments of unshare that run a program with the machine's user, group and shadow group
     * files and the given entries added (the shadow group file root's alone, as the system keeps
     * it); empty when they could not be written.
     */
    QStringList accountsNamespace(const QByteArray& users, const QByteArray& groups, const QByteArray& shadowGroups);
    /** Sends the engine installer with arguments through a service that runs inNamespace; its answer is result. */
    void checkServiceInstallInGroupFolder(
        const QStringList& inNamespace, const QStringList& arguments, const QString& result);
    /**
     * The service installed in the folder the engine goes into, as the program's is, run by
     * unshare with inNamespace when given; its socket path.
     */
    std::unique_ptr<TestChildProcess> startServiceInTarget(QString& socketPath, const QStringList& inNamespace = {});
    /** An update task of the signed engine installer into folder, as a sender of it would make it. */
    AdminTask engineUpdate(const QString& folder, quint32 id) const;
    /** startServiceInTarget, with client connected to it; null when either failed. */
    std::unique_ptr<TestChildProcess> startConnectedServiceInTarget(
        QString& socketPath, std::unique_ptr<TaskwardenTestClient>& client);
    /** The environment in which a client finds the service listening at socketPath. */
    QProcessEnvironment environmentFor(const QString& socketPath) const;
    /** A process that holds the lock of folder, as another installer would, until it goes. */
    std::unique_ptr<TestChildProcess> holdFolderLock(const QString& folder) const;

    std::unique_ptr<TestClientProfile> m_profile;
    TaskProbeFixture* m_probe = nullptr;
    std::unique_ptr<TestChildProcess> m_taskwarden;
    QString m_signed;
    QString m_changed;
    QString m_target;
    int m_runs = 0;
    int m_accounts = 0;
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

std::unique_ptr<TestChildProcess> TestEngineInstallerTask::startServiceInTarget(
    QString& socketPath, const QStringList& inNamespace)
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
    if (!inNamespace.isEmpty()) {
        return std::make_unique<TestChildProcess>(
            QStringLiteral("unshare"), inNamespace + QStringList {service}, environment);
    }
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
    // An update that installs elsewhere is refused before its installer starts: nothing of it
    // ever runs under the service folder's lock.
    QCOMPARE(sender.waitForLine(QStringLiteral("errors"), 60000), QStringLiteral("errors unknown:1"));
    QVERIFY(!QFileInfo::exists(m_target + QStringLiteral("/.install-status")));

    // Everybody else's update of the service's folder runs all the same.
    AdminTask task = engineUpdate(m_target, 8);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(
        TestFiles::installedFiles(m_target), QStringList(kEngineFiles) << QStringLiteral("taskwarden") << kProgramFile);
    // Nothing went into that user's folder.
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

    // Every refusal of the installer gives one answer, so that the answer tells nothing about a
    // folder it hides; one the user cannot open is refused by the service before anything runs, as
    // there is no folder to hand the installer.
    QTest::addRow("another program's folder of root")
        << QStringLiteral("0:0") << QStringLiteral("755") << false << QStringLiteral("result - 1") << 0u;
    QTest::addRow("root-only folder") << QStringLiteral("0:0") << QStringLiteral("700") << false
                                      << QStringLiteral("result unknown 0") << 0u;
    QTest::addRow("root-only program folder")
        << QStringLiteral("0:0") << QStringLiteral("700") << true << QStringLiteral("result unknown 0") << 0u;
    QTest::addRow("missing folder") << QString() << QString() << false << QStringLiteral("result unknown 0") << 0u;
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
    if (result != QLatin1String("result - 0")) {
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

std::unique_ptr<TestChildProcess> TestEngineInstallerTask::startConnectedServiceInTarget(
    QString& socketPath, std::unique_ptr<TaskwardenTestClient>& client)
{
    auto service = startServiceInTarget(socketPath);
    if (!service) {
        return nullptr;
    }
    client = std::make_unique<TaskwardenTestClient>(socketPath);
    if (!client->connectToServer()) {
        qWarning("%s", qUtf8Printable(service->errorOutput()));
        return nullptr;
    }
    return service;
}

QProcessEnvironment TestEngineInstallerTask::environmentFor(const QString& socketPath) const
{
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), QFileInfo(socketPath).path());
    return environment;
}

std::unique_ptr<TestChildProcess> TestEngineInstallerTask::holdFolderLock(const QString& folder) const
{
    const QString lock = folder + QStringLiteral("/.install-lock");
    if (!write(lock, QByteArray()) || !run(QStringLiteral("chmod"), {QStringLiteral("600"), lock})) {
        return nullptr;
    }
    auto holder = std::make_unique<TestChildProcess>(QStringLiteral("flock"),
        QStringList {QStringLiteral("-n"), lock, QStringLiteral("-c"), QStringLiteral("echo held; read line || true")},
        m_probe->environment());
    return holder->waitForLine(QStringLiteral("held")) == QLatin1String("held") ? std::move(holder) : nullptr;
}

void TestEngineInstallerTask::testUpdateOfAnotherFolderNeverRunsUnderTheLock()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    QString socketPath;
    std::unique_ptr<TaskwardenTestClient> connection;
    const auto own = startConnectedServiceInTarget(socketPath, connection);
    QVERIFY(own);
    TaskwardenTestClient& client = *connection;
    const QString users = m_probe->dir() + QStringLiteral("/Own Program %1").arg(m_runs);
    QVERIFY(makeProgramFolder(users, QStringLiteral("65534:65534"), QStringLiteral("755")));
    const QProcessEnvironment environment = environmentFor(socketPath);

    // The user stops every installer that runs as the user, as soon as it can see one.
    const QString stop = QStringLiteral("echo stopping; while :; do pkill -STOP -u 65534 -f '%1'; done")
                             .arg(commandLinePattern(m_signed));
    TestChildProcess stopper(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral("sh"), {QStringLiteral("-c"), stop}), environment);
    QCOMPARE(stopper.waitForLine(QStringLiteral("stopping")), QStringLiteral("stopping"));

    // Update after update aims the service's installer at the user's own folder: each is
    // refused before any installer starts, so none ever runs under the service folder's lock.
    constexpr int kAttempts = 25;
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), users};
    TestChildProcess sender(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {QStringLiteral("--updates"), QString::number(kAttempts), m_signed, joinCommandLineArguments(arguments)}),
        environment);
    QCOMPARE(sender.waitForLine(QStringLiteral("errors"), 120000), QStringLiteral("errors unknown:%1").arg(kAttempts));
    QVERIFY(!QFileInfo::exists(m_target + QStringLiteral("/.install-status")));
    const QStringList programOnly {kProgramFile};
    QCOMPARE(TestFiles::installedFiles(users), programOnly);
    QTRY_VERIFY(own->errorOutput().contains(QStringLiteral("names another folder")));

    // The lock was never kept: everybody else's update of the service's folder runs at once.
    AdminTask task = engineUpdate(m_target, 12);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QVERIFY2(!own->errorOutput().contains(QStringLiteral("waits for the installer")), qPrintable(own->errorOutput()));
}

void TestEngineInstallerTask::testInstallerOfTheFolderWaitsForItsLockWhateverTheTask()
{
    QString socketPath;
    std::unique_ptr<TaskwardenTestClient> connection;
    const auto own = startConnectedServiceInTarget(socketPath, connection);
    QVERIFY(own);
    TaskwardenTestClient& client = *connection;
    // Another installer works in the service's folder.
    auto holder = holdFolderLock(m_target);
    QVERIFY(holder);

    // The engine installer into that folder, sent as the program's launcher sends it.
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"),
        QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/DIR"), m_target};
    AdminTask waited = makeCreateProcessTask(m_signed, joinCommandLineArguments(arguments), true, 20);
    QVERIFY(client.sendTask(waited));
    QTRY_VERIFY_WITH_TIMEOUT(
        own->errorOutput().contains(QStringLiteral("task 20 waits for the installer running in")), 30000);
    // Not waited for, it would run on outside the lock: refused, and answered before the waiting one.
    AdminTask detached = makeCreateProcessTask(m_signed, joinCommandLineArguments(arguments), false, 21);
    QVERIFY(client.sendTask(detached));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(result.id, 21u);
    QCOMPARE(QString::fromStdString(result.error), QStringLiteral("unknown"));
    const QStringList untouched {QStringLiteral("taskwarden"), kProgramFile};
    QCOMPARE(TestFiles::installedFiles(m_target), untouched);

    // Once the other installer is done, the waiting one runs, under the folder's lock.
    holder->process().closeWriteChannel();
    QCOMPARE(holder->waitForExit(), 0);
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(result.id, 20u);
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(
        TestFiles::installedFiles(m_target), QStringList(kEngineFiles) << QStringLiteral("taskwarden") << kProgramFile);
    const QList<QByteArray> record = contents(m_target + QStringLiteral("/.install-status")).trimmed().split(' ');
    QCOMPARE(record.value(1), QByteArray("exited"));
}

void TestEngineInstallerTask::testUncheckedUpdatesWaitForNoLock()
{
    QString socketPath;
    std::unique_ptr<TaskwardenTestClient> connection;
    const auto own = startConnectedServiceInTarget(socketPath, connection);
    QVERIFY(own);
    TaskwardenTestClient& client = *connection;
    auto holder = holdFolderLock(m_target);
    QVERIFY(holder);

    // Files that are no signed installer are answered while the lock is still held: none of them
    // waited for it, so none kept anybody else waiting behind it either.
    const QString missing = m_probe->dir() + QStringLiteral("/missing-installer.exe");
    quint32 id = 30;
    for (const QString& program : {m_changed, missing, m_probe->unsignedProbe()}) {
        AdminTask task = engineUpdate(m_target, id);
        task.createProcess.exe = program.toStdString();
        QVERIFY(client.sendTask(task));
        AdminTaskResult result;
        QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
        QCOMPARE(result.id, id);
        QCOMPARE(QString::fromStdString(result.error), QStringLiteral("signature_check_failure"));
        ++id;
    }
    QVERIFY(holder->isRunning());
    QVERIFY2(!own->errorOutput().contains(QStringLiteral("waits for the installer")), qPrintable(own->errorOutput()));
    holder->process().closeWriteChannel();
    QCOMPARE(holder->waitForExit(), 0);

    if (!TestOtherUser::isAvailable()) {
        return;
    }
    // Another user keeps sending unsigned updates; the signed one runs beside them all the same.
    const QProcessEnvironment environment = environmentFor(socketPath);
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), m_target};
    TestChildProcess stream(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {QStringLiteral("--updates"), QStringLiteral("40"), m_changed, joinCommandLineArguments(arguments)}),
        environment);
    AdminTask task = engineUpdate(m_target, 40);
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(result.id, 40u);
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(stream.waitForLine(QStringLiteral("errors"), 120000), QStringLiteral("errors signature_check_failure:40"));
}

void TestEngineInstallerTask::testProcPathAnswersAsTheDirectPath_data()
{
    QTest::addColumn<bool>("throughProc");
    QTest::addRow("the direct path") << false;
    QTest::addRow("the owner's /proc cwd") << true;
}

void TestEngineInstallerTask::testProcPathAnswersAsTheDirectPath()
{
    QFETCH(bool, throughProc);
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as other users needs the superuser and setpriv");
    }
    // A user of its own works in an open folder inside a folder nobody else may enter; a signed
    // program lies there, readable by all.
    constexpr quint32 kWorker = 1;
    const QString closed = m_probe->dir() + QStringLiteral("/Closed %1").arg(m_runs);
    const QString open = closed + QStringLiteral("/open");
    QVERIFY(QDir().mkpath(open));
    QVERIFY(write(open + QStringLiteral("/program"), contents(m_probe->signedProbe())));
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kWorker), closed}));
    QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("700"), closed}));
    TestChildProcess worker(TestOtherUser::launcher(),
        TestOtherUser::launcherArgumentsAs(kWorker, QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && echo ready && exec cat"), QStringLiteral("sh"), open}),
        m_probe->environment());
    QCOMPARE(worker.waitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
    const QString program = throughProc ? QStringLiteral("/proc/%1/cwd/program").arg(worker.process().processId())
                                        : open + QStringLiteral("/program");

    // Another user asks for it: the service reads it with that user's rights, who cannot reach it.
    const QString report = m_probe->newReport();
    TestChildProcess sender(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {program, TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("0")}),
                QStringLiteral("1")}),
        m_probe->environment());
    QCOMPARE(sender.waitForLine(QStringLiteral("result"), 60000), QStringLiteral("result signature_check_failure 0"));
    QCOMPARE(TaskProbeFixture::report(report), QStringList());
}

void TestEngineInstallerTask::testGroupNobodyElseMayHold_data()
{
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("shadowGroups");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("byOwner");

    const QString owner = QStringLiteral("tavowner:x:64000:64000::/nonexistent:/usr/sbin/nologin\n");
    const QString group = QStringLiteral("tavowner:x:64000:\n");
    const QString shadow = QStringLiteral("tavowner:!::\n");
    QTest::addRow("the owner's private group") << owner << group << shadow << QStringLiteral("result - 0") << false;
    QTest::addRow("a second entry of the group lists another user")
        << owner << group + QStringLiteral("tavshare:x:64000:daemon\n") << shadow << QStringLiteral("result - 1")
        << false;
    QTest::addRow("a second entry of the owner's name lists another user")
        << owner << group + QStringLiteral("tavowner:x:64000:daemon\n") << shadow << QStringLiteral("result - 1")
        << false;
    QTest::addRow("another user's primary group")
        << owner + QStringLiteral("tavother:x:64001:64000::/nonexistent:/usr/sbin/nologin\n") << group << shadow
        << QStringLiteral("result - 1") << false;
    QTest::addRow("another user a member in the shadow group file")
        << owner << group << QStringLiteral("tavowner:!::daemon\n") << QStringLiteral("result - 1") << false;
    QTest::addRow("another user an administrator in the shadow group file")
        << owner << group << QStringLiteral("tavowner:!:daemon:\n") << QStringLiteral("result - 1") << false;
    // Started by the owner itself (no service there): the system closes the shadow group file to it.
    QTest::addRow("the owner's private group, the owner's own installer")
        << owner << group << QStringLiteral("tavowner:!::daemon\n") << QStringLiteral("result - 0") << true;
    QTest::addRow("a second entry of the group lists another user, the owner's own installer")
        << owner << group + QStringLiteral("tavshare:x:64000:daemon\n") << shadow << QStringLiteral("result - 1")
        << true;
    QTest::addRow("another user's primary group, the owner's own installer")
        << owner + QStringLiteral("tavother:x:64001:64000::/nonexistent:/usr/sbin/nologin\n") << group << shadow
        << QStringLiteral("result - 1") << true;
}

void TestEngineInstallerTask::testGroupNobodyElseMayHold()
{
    QFETCH(QString, users);
    QFETCH(QString, groups);
    QFETCH(QString, shadowGroups);
    QFETCH(QString, result);
    QFETCH(bool, byOwner);
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as other users needs the superuser and setpriv");
    }
    if (!canMakeMountNamespace()) {
        QSKIP("no private mount namespace can be made here, to give the service user and group files of its own");
    }
    // The service sees the machine's user and group files with the rows' entries added.
    const QStringList inNamespace = accountsNamespace(users.toUtf8(), groups.toUtf8(), shadowGroups.toUtf8());
    QVERIFY(!inNamespace.isEmpty());
    constexpr quint32 kOwner = 64000;
    // The owner's program folder, writable by the group, as an install under umask 002 lays it out.
    const QString folder = m_probe->dir() + QStringLiteral("/Grouped %1").arg(m_runs);
    QVERIFY(makeProgramFolder(folder, QStringLiteral("%1:%1").arg(kOwner), QStringLiteral("775")));
    const QStringList before = folderState(folder);
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder};
    if (byOwner) {
        TestChildProcess installer(QStringLiteral("unshare"),
            inNamespace + QStringList {TestOtherUser::launcher()}
                + TestOtherUser::launcherArgumentsAs(kOwner, m_signed, arguments),
            m_probe->environment());
        const int exitCode = installer.waitForExit(120000);
        if (QStringLiteral("result - %1").arg(exitCode) != result) {
            qWarning("%s", qUtf8Printable(installer.errorOutput()));
        }
        QCOMPARE(QStringLiteral("result - %1").arg(exitCode), result);
    } else {
        checkServiceInstallInGroupFolder(inNamespace, arguments, result);
    }
    if (result != QLatin1String("result - 0")) {
        QCOMPARE(folderState(folder), before);
        return;
    }
    QCOMPARE(TestFiles::installedFiles(folder), kInstalledFolder);
    for (const QString& file : kEngineFiles) {
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + file).ownerId(), kOwner);
    }
}

QStringList TestEngineInstallerTask::accountsNamespace(
    const QByteArray& users, const QByteArray& groups, const QByteArray& shadowGroups)
{
    const QString files = m_probe->dir() + QStringLiteral("/accounts-%1-%2").arg(m_runs).arg(++m_accounts);
    const QString passwd = files + QStringLiteral("/passwd");
    const QString group = files + QStringLiteral("/group");
    const QString gshadow = files + QStringLiteral("/gshadow");
    if (!QDir().mkpath(files) || !write(passwd, contents(QStringLiteral("/etc/passwd")) + users)
        || !write(group, contents(QStringLiteral("/etc/group")) + groups)
        || !write(gshadow, contents(QStringLiteral("/etc/gshadow")) + shadowGroups)
        || !QFile::setPermissions(gshadow, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return {};
    }
    const QString bind = QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && "
                                        "mount --bind \"$3\" /etc/gshadow && shift 3 && exec \"$@\"");
    return {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
        QStringLiteral("-c"), bind, QStringLiteral("sh"), passwd, group, gshadow};
}

void TestEngineInstallerTask::checkServiceInstallInGroupFolder(
    const QStringList& inNamespace, const QStringList& arguments, const QString& result)
{
    const QString runDir = m_probe->socketDir() + QStringLiteral("/run-accounts-%1").arg(m_runs);
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    TestChildProcess service(
        QStringLiteral("unshare"), inNamespace + QStringList {QStringLiteral(TAV_TASKWARDEN)}, environment);
    TaskwardenTestClient probe(runDir + QLatin1Char('/') + kSocketName);
    QVERIFY2(probe.connectToServer(), qPrintable(service.errorOutput()));
    constexpr quint32 kOwner = 64000;
    TestChildProcess client(TestOtherUser::launcher(),
        TestOtherUser::launcherArgumentsAs(kOwner, QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {m_signed, joinCommandLineArguments(arguments), QStringLiteral("1")}),
        environment);
    QCOMPARE(client.waitForLine(QStringLiteral("result"), 120000), result);
}

void TestEngineInstallerTask::testArgumentTheProgramReadsAsFolderOption_data()
{
    QTest::addColumn<bool>("namesServiceFolderToo");
    QTest::addRow("the option alone") << false;
    QTest::addRow("after the service's folder") << true;
}

void TestEngineInstallerTask::testArgumentTheProgramReadsAsFolderOption()
{
    QFETCH(bool, namesServiceFolderToo);
    QString socketPath;
    const auto own = startServiceInTarget(socketPath);
    QVERIFY(own);
    TaskwardenTestClient client(socketPath);
    QVERIFY2(client.connectToServer(), qPrintable(own->errorOutput()));
    const QString other = m_probe->dir() + QStringLiteral("/Other Program %1").arg(m_runs);
    QVERIFY(makeProgramFolder(other, TestOwnUser::owner(), QStringLiteral("755")));

    // A program's argument ends at its first NUL: "/DIR" and a junk tail reach the installer as
    // "/DIR", which takes the next argument as its folder.
    std::string args = "/VERYSILENT ";
    if (namesServiceFolderToo) {
        args += "\"/DIR=" + m_target.toStdString() + "\" ";
    }
    args += std::string("/DIR", 4) + std::string(1, '\0') + "x \"" + other.toStdString() + "\"";
    AdminTask task = makeCreateProcessTask(m_signed, QString(), true, 50);
    task.createProcess.args = args;
    task.type = AdminTaskType::UpdateApp;
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
    QCOMPARE(result.id, 50u);
    // An update that installs elsewhere is refused before it starts: nothing runs under the lock.
    QCOMPARE(QString::fromStdString(result.error), QStringLiteral("unknown"));
    QVERIFY2(!QFileInfo::exists(m_target + QStringLiteral("/.install-status")),
        contents(m_target + QStringLiteral("/.install-status")).constData());
}

void TestEngineInstallerTask::testFolderAboveInGroupOthersHold()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as other users needs the superuser and setpriv");
    }
    if (!canMakeMountNamespace()) {
        QSKIP("no private mount namespace can be made here, to give the service user and group files of its own");
    }
    // Another user may take the owner's group: a member in the shadow group file.
    const QStringList inNamespace = accountsNamespace(
        "tavowner:x:64000:64000::/nonexistent:/usr/sbin/nologin\n", "tavowner:x:64000:\n", "tavowner:!::daemon\n");
    QVERIFY(!inNamespace.isEmpty());
    // The program folder is the owner's alone; the folder above it, which the group may write,
    // lets that other user move it aside and put another in its place.
    const QString above = m_probe->dir() + QStringLiteral("/Grouped Above %1").arg(m_runs);
    const QString folder = above + QStringLiteral("/lib");
    QVERIFY(makeProgramFolder(folder, QStringLiteral("64000:64000"), QStringLiteral("755")));
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("64000:64000"), above}));
    QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("775"), above}));
    const QStringList before = folderState(folder);
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder};
    checkServiceInstallInGroupFolder(inNamespace, arguments, QStringLiteral("result - 1"));
    QCOMPARE(folderState(folder), before);
}

void TestEngineInstallerTask::testServiceDescriptorsReachNothing()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as other users needs the superuser and setpriv");
    }
    // User C keeps running a signed program from a folder nobody else may enter: while the service
    // copies and starts it, its descriptors include C's program and the sealed copy of it.
    constexpr quint32 kOwner = 1;
    const QString closed = m_probe->dir() + QStringLiteral("/Private %1").arg(m_runs);
    QVERIFY(QDir().mkpath(closed));
    const QString program = closed + QStringLiteral("/program");
    QVERIFY(write(program, contents(m_probe->signedProbe())));
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kOwner), closed}));
    QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("700"), closed}));
    const QString ownersReport = m_probe->newReport();
    TestChildProcess owner(TestOtherUser::launcher(),
        TestOtherUser::launcherArgumentsAs(kOwner, QStringLiteral(TAV_TASKWARDEN_CLIENT),
            {QStringLiteral("--stream"), QStringLiteral("1000000"), QStringLiteral("6"), QStringLiteral("create"),
                TaskProbeFixture::probeArgs(ownersReport, {QStringLiteral("exit"), QStringLiteral("0")}), program}),
        m_probe->environment());
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(ownersReport).isEmpty(), 60000);

    // User A, who cannot read it, names the service's descriptors in every way there is.
    const qint64 service = m_taskwarden->process().processId();
    QStringList paths;
    for (int fd = 6; fd <= 40; ++fd) {
        paths << QStringLiteral("/proc/self/fd/%1").arg(fd) << QStringLiteral("/dev/fd/%1").arg(fd)
              << QStringLiteral("/proc/thread-self/fd/%1").arg(fd)
              << QStringLiteral("/proc/%1/fd/%2").arg(service).arg(fd)
              << QStringLiteral("/proc/self/task/%1/fd/%2").arg(service).arg(fd)
              << QStringLiteral("/tmp/../proc/self/fd/%1").arg(fd);
    }
    paths << QStringLiteral("/dev/stdin") << QStringLiteral("/proc/self/exe")
          << QStringLiteral("/proc/self/cwd/") + QFileInfo(program).fileName();
    const QString report = m_probe->newReport();
    TestChildProcess sender(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
            QStringList {QStringLiteral("--stream"), QStringLiteral("4000"), QStringLiteral("6"),
                QStringLiteral("create"),
                TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("0")})}
                + paths),
        m_probe->environment());
    QCOMPARE(
        sender.waitForLine(QStringLiteral("errors"), 240000), QStringLiteral("errors signature_check_failure:4000"));
    // Not one run of C's program, or of anything else, for A.
    QCOMPARE(TaskProbeFixture::report(report), QStringList());
    QVERIFY(!TaskProbeFixture::report(ownersReport).isEmpty());
}

void TestEngineInstallerTask::testFolderDecidedIsFolderUsed()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    QString socketPath;
    const auto own = startServiceInTarget(socketPath);
    QVERIFY(own);
    TaskwardenTestClient probe(socketPath);
    QVERIFY2(probe.connectToServer(), qPrintable(own->errorOutput()));
    const QProcessEnvironment environment = environmentFor(socketPath);
    // The user's own program folder, and a folder of the user's holding the link the user swaps.
    const QString users = m_probe->dir() + QStringLiteral("/Own Program %1").arg(m_runs);
    QVERIFY(makeProgramFolder(users, QStringLiteral("65534:65534"), QStringLiteral("755")));
    const QString links = m_probe->dir() + QStringLiteral("/Links %1").arg(m_runs);
    QVERIFY(QDir().mkpath(links));
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("65534:65534"), links}));
    const QString link = links + QStringLiteral("/link");
    QVERIFY(QFile::link(users, link));
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-h"), QStringLiteral("65534:65534"), link}));
    const QString swap
        = QStringLiteral("echo swapping; while :; do ln -sfn \"$1\" \"$3.new\" && mv -fT \"$3.new\" \"$3\"; "
                         "ln -sfn \"$2\" \"$3.new\" && mv -fT \"$3.new\" \"$3\"; done");
    TestChildProcess swapper(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(
            QStringLiteral("sh"), {QStringLiteral("-c"), swap, QStringLiteral("sh"), m_target, users, link}),
        environment);
    QCOMPARE(swapper.waitForLine(QStringLiteral("swapping")), QStringLiteral("swapping"));

    // Updates and installers of whatever the link names at the time, 150 of each kind.
    const QString report = m_probe->newReport();
    const QString arguments
        = TaskProbeFixture::probeArgs(report, {QStringLiteral("folder"), QStringLiteral("/DIR"), link});
    std::vector<std::unique_ptr<TestChildProcess>> senders;
    for (const QString& type : {QStringLiteral("update"), QStringLiteral("create")}) {
        senders.push_back(std::make_unique<TestChildProcess>(TestOtherUser::launcher(),
            TestOtherUser::launcherArguments(QStringLiteral(TAV_TASKWARDEN_CLIENT),
                {QStringLiteral("--stream"), QStringLiteral("150"), QStringLiteral("4"), type, arguments,
                    m_probe->signedProbe()}),
            environment));
    }
    for (auto& sender : senders) {
        QVERIFY2(sender->waitForLine(QStringLiteral("errors"), 240000).startsWith(QLatin1String("errors")),
            qPrintable(own->errorOutput()));
    }
    swapper.kill();

    // Whatever ran, ran on the folder that was decided: under the lock of the service's folder
    // exactly when it works on that folder.
    const QString service = QFileInfo(m_target).canonicalFilePath();
    const QStringList runs = TaskProbeFixture::report(report).filter(QRegularExpression(QStringLiteral("^lock ")));
    QVERIFY(!runs.isEmpty());
    int underLock = 0;
    QString lock;
    for (const QString& line : runs) {
        const QStringList words = line.split(QLatin1Char(' '));
        QVERIFY2(words.size() >= 4 && words.at(2) == QLatin1String("folder"), qPrintable(line));
        const bool worksOnService = words.mid(3).join(QLatin1Char(' ')) == service;
        const bool locked = words.at(1) != QLatin1String("unset");
        QVERIFY2(worksOnService == locked, qPrintable(line));
        // One lock only: the service folder's.
        if (locked) {
            QVERIFY2(lock.isEmpty() || lock == words.at(1), qPrintable(line));
            lock = words.at(1);
        }
        underLock += locked ? 1 : 0;
    }
    // Both ways were taken.
    QVERIFY(underLock > 0);
    QVERIFY(underLock < runs.size());
}

void TestEngineInstallerTask::testLockGrantedInOrderAsked()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as other users needs the superuser and setpriv");
    }
    QString socketPath;
    std::unique_ptr<TaskwardenTestClient> connection;
    const auto own = startConnectedServiceInTarget(socketPath, connection);
    QVERIFY(own);
    TaskwardenTestClient& client = *connection;
    const QProcessEnvironment environment = environmentFor(socketPath);
    const QString gate = m_probe->dir() + QStringLiteral("/gate-%1").arg(m_runs);
    const QString report = m_probe->newReport();
    const auto installerArgs = [&](const QStringList& command, const QString& tag) {
        return TaskProbeFixture::probeArgs(report, QStringList(command) << tag << QStringLiteral("/DIR") << m_target);
    };
    const auto waiting = [&own]() {
        return own->errorOutput().count(QStringLiteral("waits for the installer running in"));
    };

    // An installer of the service's folder keeps its lock until the test opens the gate.
    AdminTask holder = makeCreateProcessTask(m_probe->signedProbe(),
        installerArgs({QStringLiteral("wait-file"), gate, QStringLiteral("0")}, QStringLiteral("tag-holder")), true, 1);
    QVERIFY(client.sendTask(holder));
    QTRY_VERIFY_WITH_TIMEOUT(TaskProbeFixture::report(report).contains(QStringLiteral("arg tag-holder")), 60000);

    // Three users ask for it in turn, each once the one before waits; root's update asks among them.
    const QList<quint32> users {1, 2, 65534};
    constexpr int kWaiters = 12;
    QStringList asked;
    std::vector<std::unique_ptr<TestChildProcess>> senders;
    const QStringList exitZero {QStringLiteral("exit"), QStringLiteral("0")};
    for (int i = 0; i < kWaiters; ++i) {
        const QString tag = QStringLiteral("tag-%1").arg(i);
        senders.push_back(std::make_unique<TestChildProcess>(TestOtherUser::launcher(),
            TestOtherUser::launcherArgumentsAs(users.at(i % users.size()), QStringLiteral(TAV_TASKWARDEN_CLIENT),
                {m_probe->signedProbe(), installerArgs(exitZero, tag), QStringLiteral("1")}),
            environment));
        asked << QStringLiteral("arg ") + tag;
        QTRY_COMPARE_WITH_TIMEOUT(waiting(), asked.size(), 60000);
        if (i == kWaiters / 2) {
            AdminTask update = makeCreateProcessTask(
                m_probe->signedProbe(), installerArgs(exitZero, QStringLiteral("tag-root")), true, 99);
            update.type = AdminTaskType::UpdateApp;
            QVERIFY(client.sendTask(update));
            asked << QStringLiteral("arg tag-root");
            QTRY_COMPARE_WITH_TIMEOUT(waiting(), asked.size(), 60000);
        }
    }
    QVERIFY(write(gate, QByteArray()));

    // Every one ran, root's update among them, in the order they asked.
    for (auto& sender : senders) {
        QCOMPARE(sender->waitForLine(QStringLiteral("result"), 120000), QStringLiteral("result - 0"));
    }
    for (int i = 0; i < 2; ++i) {
        AdminTaskResult result;
        QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
        QCOMPARE(QString::fromStdString(result.error), QString());
        QCOMPARE(result.createProcess.exitCode, 0);
    }
    const QStringList ran
        = TaskProbeFixture::report(report).filter(QRegularExpression(QStringLiteral("^arg tag-\\d|^arg tag-root")));
    QCOMPARE(ran, asked);
}

void TestEngineInstallerTask::testFifoAtShadowGroupFileRefusesTheFolder()
{
    if (!TestOtherUser::isAvailable() || !canMakeMountNamespace()) {
        QSKIP("giving the service user and group files of its own needs the superuser's private mount namespace");
    }
    const QStringList inNamespace = accountsNamespace(
        "tavowner:x:64000:64000::/nonexistent:/usr/sbin/nologin\n", "tavowner:x:64000:\n", "tavowner:!::\n");
    QVERIFY(!inNamespace.isEmpty());
    // An administrator's mistake: a FIFO where the shadow group file belongs, which nobody writes.
    const QString shadowGroups = inNamespace.last();
    QVERIFY(QFile::remove(shadowGroups));
    QVERIFY(run(QStringLiteral("mkfifo"), {QStringLiteral("-m"), QStringLiteral("600"), shadowGroups}));
    // The service's own folder, its owner's private group may write it, as under umask 002: only
    // the shadow group file can tell whether nobody else holds that group.
    QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("64000:64000"), m_target}));
    QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("775"), m_target}));
    QString socketPath;
    const auto own = startServiceInTarget(socketPath, inNamespace);
    QVERIFY(own);
    TaskwardenTestClient client(socketPath);
    QVERIFY2(client.connectToServer(), qPrintable(own->errorOutput()));

    const QString report = m_probe->newReport();
    AdminTask update = engineUpdate(m_target, 60);
    AdminTask other = makeCreateProcessTask(m_probe->signedProbe(),
        TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("3")}), true, 61);
    QVERIFY(client.sendTask(update));
    QVERIFY(client.sendTask(other));
    QMap<quint32, AdminTaskResult> results;
    for (int i = 0; i < 2; ++i) {
        AdminTaskResult result;
        QVERIFY2(client.waitForResult(result), qPrintable(own->errorOutput()));
        results.insert(result.id, result);
    }
    // The folder counts as one others may change; the other task is served all the same.
    QCOMPARE(QString::fromStdString(results.value(60).error), QStringLiteral("unknown"));
    QCOMPARE(QString::fromStdString(results.value(61).error), QString());
    QCOMPARE(results.value(61).createProcess.exitCode, 3);
    const QStringList untouched {QStringLiteral("taskwarden"), kProgramFile};
    QCOMPARE(TestFiles::installedFiles(m_target), untouched);
    QTRY_VERIFY2(own->errorOutput().contains(QStringLiteral("other users can change the folder")),
        qPrintable(own->errorOutput()));

    // And it ends when asked to.
    own->terminate();
    QVERIFY(!own->isRunning());
}

void TestEngineInstallerTask::testProgramsInheritOnlyTheirOwnDescriptors()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("starting programs as other users needs the superuser and setpriv");
    }
    QString socketPath;
    std::unique_ptr<TaskwardenTestClient> connection;
    const auto own = startConnectedServiceInTarget(socketPath, connection);
    QVERIFY(own);
    const QProcessEnvironment environment = environmentFor(socketPath);
    // A signed installer that notes every descriptor it was started with, then "done".
    const QString plain = m_probe->dir() + QStringLiteral("/descriptors-%1.sh").arg(m_runs);
    const QString lister = m_probe->dir() + QStringLiteral("/descriptors-%1.run").arg(m_runs);
    QVERIFY(write(plain,
        "#!/bin/sh\n"
        "out=\"$1\"\n"
        "for f in /proc/$$/fd/*; do echo \"fd $$ $(readlink \"$f\")\" >> \"$out\"; done\n"
        "echo \"done $$\" >> \"$out\"\n"));
    QVERIFY(m_probe->sign(plain, lister));
    const QString folderA = m_probe->dir() + QStringLiteral("/Folder A %1").arg(m_runs);
    QVERIFY(makeProgramFolder(folderA, QStringLiteral("1:1"), QStringLiteral("755")));

    // User 1 keeps the service checking programs that are handed its folder, named four ways;
    // meanwhile user 2's programs start, waited for and not, and root's updates of the service's
    // folder under its lock.
    const QString reportA = m_probe->newReport();
    const QString argsA = TaskProbeFixture::probeArgs(reportA,
        {QStringLiteral("exit"), QStringLiteral("0"), QStringLiteral("/DIR"), folderA, QStringLiteral("/DIR"),
            folderA + QLatin1Char('/'), QStringLiteral("/DIR"), folderA + QStringLiteral("/."),
            QStringLiteral("/DIR=") + folderA});
    const QString waited = m_probe->newReport();
    const QString detached = m_probe->newReport();
    const QString updates = m_probe->newReport();
    const auto client = [&](quint32 uid, const QStringList& arguments) {
        return std::make_unique<TestChildProcess>(TestOtherUser::launcher(),
            TestOtherUser::launcherArgumentsAs(uid, QStringLiteral(TAV_TASKWARDEN_CLIENT), arguments), environment);
    };
    std::vector<std::unique_ptr<TestChildProcess>> senders;
    senders.push_back(client(1,
        {QStringLiteral("--stream"), QStringLiteral("300"), QStringLiteral("8"), QStringLiteral("create"), argsA,
            m_probe->signedProbe()}));
    senders.push_back(client(2,
        {QStringLiteral("--stream"), QStringLiteral("200"), QStringLiteral("4"), QStringLiteral("create"),
            joinCommandLineArguments({waited}), lister}));
    senders.push_back(client(2,
        {QStringLiteral("--many"), QStringLiteral("4"), lister, joinCommandLineArguments({detached}),
            QStringLiteral("0")}));
    senders.push_back(client(0,
        {QStringLiteral("--stream"), QStringLiteral("60"), QStringLiteral("1"), QStringLiteral("update"),
            joinCommandLineArguments({updates, QStringLiteral("/DIR"), m_target}), lister}));
    for (auto& sender : senders) {
        QVERIFY2(sender->waitForLine(QStringLiteral("errors"), 240000).startsWith(QLatin1String("errors -:")),
            qPrintable(own->errorOutput()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(TaskProbeFixture::report(detached).filter(QStringLiteral("done ")).size(), 4, 60000);

    // Of the test's files, each program holds the report it writes (the shell's own), and an
    // update the service's folder it was handed: nothing the service opened for anyone else.
    const QString files = QFileInfo(m_probe->dir()).canonicalFilePath() + QLatin1Char('/');
    const QString target = QFileInfo(m_target).canonicalFilePath();
    const QList<QPair<QString, int>> kinds {{waited, 200}, {detached, 4}, {updates, 60}};
    for (const auto& kind : kinds) {
        const QStringList lines = TaskProbeFixture::report(kind.first);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^done "))).size(), kind.second);
        QMap<QString, int> folders;
        for (const QString& line : lines.filter(QRegularExpression(QStringLiteral("^fd ")))) {
            const QString pid = line.section(QLatin1Char(' '), 1, 1);
            const QString file = line.section(QLatin1Char(' '), 2);
            if (file == target) {
                ++folders[pid];
                continue;
            }
            QVERIFY2(!file.startsWith(files) || file == QFileInfo(kind.first).canonicalFilePath(), qPrintable(line));
        }
        QCOMPARE(folders.size(), kind.first == updates ? kind.second : 0);
        for (const int count : qAsConst(folders)) {
            QCOMPARE(count, 1);
        }
    }
}

QTEST_GUILESS_MAIN(TestEngineInstallerTask)
#include "TestEngineInstallerTask.moc"
