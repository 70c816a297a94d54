// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The browser engine installer of the build, signed by the maker of a test CA, downloaded and
// installed by the program's engine installer through the built taskwarden; the same installer
// with one byte changed is refused by the service and never runs.

#include <memory>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "client/wbahost/CcAppWbaModuleInstaller.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "kescl/launch/JoinCommandLineArguments.h"
#include "support/TestChildProcess.h"
#include "support/TestClientProfile.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"

namespace
{
const QString kSocketName = QStringLiteral("84C98A92-53D1-4833-9FC9-F683966BB96D");
const QString kInstallerPath = QStringLiteral("/cef/cef_3.2704.1434.gec3e9ed_x64.exe");
const QStringList kEngineFiles {QStringLiteral("cef.pak"), QStringLiteral("icudtl.dat"), QStringLiteral("libcef.so"),
    QStringLiteral("locales/en-US.pak")};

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

private:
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
    const QString runDir = m_probe->dir() + QStringLiteral("/run-%1").arg(++m_runs);
    m_target = m_probe->dir() + QStringLiteral("/Program %1").arg(m_runs);
    QVERIFY(QDir().mkpath(m_target));
    // The program's launcher finds the service where the service listens.
    qputenv("TAV_ADMIN_SOCKET_DIR", QFile::encodeName(runDir));
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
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
    QCOMPARE(TestFiles::installedFiles(m_target), kEngineFiles);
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
    QVERIFY(TestFiles::installedFiles(m_target).isEmpty());

    // The signed one through the same connection and wire, for contrast.
    task = makeCreateProcessTask(m_signed, joinCommandLineArguments(arguments), true);
    QVERIFY(client.sendTask(task));
    QVERIFY(client.waitForResult(result));
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(TestFiles::installedFiles(m_target), kEngineFiles);
}

void TestEngineInstallerTask::testUpdateIntoServiceFolderRunsUnderItsLock()
{
    // The service installed in the folder the engine goes into, as the program's is.
    const QString service = QDir(m_target).filePath(QStringLiteral("taskwarden"));
    QVERIFY(QFile::copy(QStringLiteral(TAV_TASKWARDEN), service));
    const QString runDir = m_probe->dir() + QStringLiteral("/run-own-%1").arg(m_runs);
    QProcessEnvironment environment = m_probe->environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    // An inherited name of a lock is the service's to drop, not to pass on.
    environment.insert(QStringLiteral("TAV_PROGRAM_FOLDER_LOCK"), QStringLiteral("0:0"));
    TestChildProcess own(service, QStringList(), environment);
    TaskwardenTestClient client(runDir + QLatin1Char('/') + kSocketName);
    QVERIFY2(client.connectToServer(), qPrintable(own.errorOutput()));

    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), m_target};
    AdminTask task = makeCreateProcessTask(m_signed, joinCommandLineArguments(arguments), true, 4);
    task.type = AdminTaskType::UpdateApp;
    QVERIFY(client.sendTask(task));
    AdminTaskResult result;
    QVERIFY2(client.waitForResult(result), qPrintable(own.errorOutput()));
    QCOMPARE(result.id, 4u);
    QCOMPARE(QString::fromStdString(result.error), QString());
    QCOMPARE(result.createProcess.exitCode, 0);
    QCOMPARE(TestFiles::installedFiles(m_target), QStringList(kEngineFiles) << QStringLiteral("taskwarden"));
}

QTEST_GUILESS_MAIN(TestEngineInstallerTask)
#include "TestEngineInstallerTask.moc"
