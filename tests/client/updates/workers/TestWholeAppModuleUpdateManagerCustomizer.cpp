// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "TaskProbeFixture.h"
#include "client/updates/FakeModuleManager.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdateManagerSerializer.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/workers/UpdateServiceFixture.h"
#include "client/updates/workers/WholeAppModuleUpdateManagerCustomizer.h"
#include "kescl/data/qt/DataProviderSupport.h"
#include "support/TestClientProfile.h"
#include "support/TestDownloadServer.h"
#include "support/TestOtherUser.h"

namespace
{
// The manager reports its stage and state as qint32, so the enumerators are cast once here and
// QCOMPARE compares values of the same type.
constexpr qint32 kCheck = static_cast<qint32>(ModuleUpdateStage::checkForUpdate);
constexpr qint32 kDownload = static_cast<qint32>(ModuleUpdateStage::download);
constexpr qint32 kCheckDownloadedData = static_cast<qint32>(ModuleUpdateStage::checkDownloadedData);
constexpr qint32 kInstall = static_cast<qint32>(ModuleUpdateStage::install);
constexpr qint32 kFailed = static_cast<qint32>(ModuleUpdateState::failed);
constexpr qint32 kSucceeded = static_cast<qint32>(ModuleUpdateState::succeeded);

// Gives the whole file, or an empty array when the file cannot be opened, so a missing file reads
// as no bytes rather than as an error.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the report lines that begin with "ran "; the tests expect 1 after a direct install and 0
// whenever the installer must not have been started.
int probeRuns(const QString& report)
{
    return TaskProbeFixture::report(report).filter(QRegularExpression(QStringLiteral("^ran "))).size();
}
} // namespace

/**
 * The program's whole pipeline as its customizer builds it, through a manager: a loopback HTTPS
 * service offers 0.1.0.30 with an installer signed by a test CA, the real downloads plug-in fetches
 * it, its signer is checked, and with no task service it is started directly.
 */
class TestWholeAppModuleUpdateManagerCustomizer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testSignedInstallerRunsDirectly();
    void testWronglySignedDownloadIsRefused();
    void testInstallerChangedAfterItsCheckIsRefused();
    void testUnwritableProgramFolderNeedsService();
    void testPlainHttpInstallerRefused();
    void testOversizedInstallerRefused();
    void testSquattedSharedTempFolderChangesNothing();

private:
    /** Offers 0.1.0.30 whose installer is file, served under name, with the probe's report. */
    QString offer(const QString& file, const QString& name);
    /** Offers 0.1.0.30 with its installer at url. */
    void offerUrl(const QUrl& url, const QString& report);
    QString downloadFolder() const;
    std::unique_ptr<ModuleUpdateManager> newManager(bool appDirWritable);

    // Owns the HTTPS service, the test profile and the download factory for the whole run;
    // m_service borrows from it and is valid only until cleanupTestCase resets it.
    std::unique_ptr<UpdateServiceFixture> m_fixture;
    TestDownloadServer* m_service = nullptr;
    std::unique_ptr<TaskProbeFixture> m_probe;
    // The XXXXXX part is replaced by QTemporaryDir; the folder holds the socket path where no
    // service listens and is also handed to TestOtherUser.
    QTemporaryDir m_sockets {QDir::tempPath() + QStringLiteral("/tav-XXXXXX")};
    // One fake module manager is shared by every manager the tests build.
    std::shared_ptr<FakeModuleManager> m_module;
};

void TestWholeAppModuleUpdateManagerCustomizer::initTestCase()
{
    m_fixture = std::make_unique<UpdateServiceFixture>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(m_sockets.isValid());
    m_service = &m_fixture->service();
    m_probe = std::make_unique<TaskProbeFixture>();
    QVERIFY(m_probe->isValid());
    m_module = std::make_shared<FakeModuleManager>();
}

void TestWholeAppModuleUpdateManagerCustomizer::cleanupTestCase()
{
    // The probe is released first, then the fixture, which takes the service and the profile with
    // it.
    m_probe.reset();
    m_fixture.reset();
}

// Serves the file's bytes under /files/name, makes a fresh report for this test and points the
// check reply at that URL; each test uses its own name, so neither served paths nor downloaded
// files of earlier tests get in the way.
QString TestWholeAppModuleUpdateManagerCustomizer::offer(const QString& file, const QString& name)
{
    TestDownloadServer::Response installer;
    installer.body = readAll(file);
    m_service->setResponse(QStringLiteral("/files/") + name, installer);
    const QString report = m_probe->newReport();
    offerUrl(m_service->url(QStringLiteral("/files/") + name), report);
    return report;
}

void TestWholeAppModuleUpdateManagerCustomizer::offerUrl(const QUrl& url, const QString& report)
{
    // The install parameters are the report path followed by "exit 0"; the signed-installer test
    // later finds "arg exit" in the report, so the probe records the arguments it is started with.
    const QString reply = QStringLiteral(R"({"version":"0.1.0.30","downloadURL":"%1","installParameters":"%2 exit 0"})")
                              .arg(url.toString(), report);
    TestDownloadServer::Response check;
    check.body = reply.toUtf8();
    // There is a single check response, so each offer replaces the previous one and the next check
    // sees only the latest.
    m_service->setResponse(QStringLiteral("/desktop_init/up"), check);
}

QString TestWholeAppModuleUpdateManagerCustomizer::downloadFolder() const
{
    // The folder the tests expect downloads in: a fixed subpath of the profile's private temporary
    // folder, where each installer keeps the name it was served under.
    return m_fixture->profile().privateTempDir() + QStringLiteral("/526B319D-117D-48CD-96F0-CDC9479C66CD/Tavora");
}

// The socket path comes from m_sockets, but nothing ever listens there; with appDirWritable true
// the installer is started directly, with false the install needs that service and fails.
std::unique_ptr<ModuleUpdateManager> TestWholeAppModuleUpdateManagerCustomizer::newManager(bool appDirWritable)
{
    // No task service listens on this socket.
    auto customizer = std::make_unique<WholeAppModuleUpdateManagerCustomizer>(
        m_fixture->factory(), m_sockets.filePath(QStringLiteral("no-service")), m_module, appDirWritable);
    auto manager = std::make_unique<ModuleUpdateManager>(std::move(customizer), nullptr);
    manager->setInitiator(1, 0);
    return manager;
}

void TestWholeAppModuleUpdateManagerCustomizer::testSignedInstallerRunsDirectly()
{
    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-1"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY(manager->isUpdateAvailable());
    QVERIFY(manager->download());
    // After a good download the manager has already moved on to checking the downloaded data, and
    // that check succeeded.
    QCOMPARE(manager->stage(), kCheckDownloadedData);
    QCOMPARE(manager->state(), kSucceeded);
    const QString downloaded = downloadFolder() + QStringLiteral("/tavora-setup-1");
    // The downloaded installer must match the served file byte for byte.
    QCOMPARE(readAll(downloaded), readAll(m_probe->signedProbe()));

    QVERIFY(manager->install());
    QVERIFY(manager->isInstalled());
    QVERIFY(manager->currentErrorText().empty());
    // Exactly one start, and its arguments came from the install parameters of the check reply.
    QCOMPARE(probeRuns(report), 1);
    QVERIFY(TaskProbeFixture::report(report).contains(QStringLiteral("arg exit")));
}

void TestWholeAppModuleUpdateManagerCustomizer::testWronglySignedDownloadIsRefused()
{
    // The foreign probe is served and downloaded like the signed one, but its signer check fails
    // at the checkDownloadedData stage, so it cannot be installed and is never started.
    const QString report = offer(m_probe->foreignProbe(), QStringLiteral("tavora-setup-2"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY(!manager->download());
    QCOMPARE(manager->stage(), kCheckDownloadedData);
    QCOMPARE(manager->state(), kFailed);
    QCOMPARE(QString::fromStdString(manager->currentErrorText()), QStringLiteral("Signature check failure."));
    QVERIFY(!manager->canInstall());
    QVERIFY(!manager->install());
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testInstallerChangedAfterItsCheckIsRefused()
{
    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-3"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY(manager->download());
    // As an installer kept from an earlier run may be by now.
    const QString downloaded = downloadFolder() + QStringLiteral("/tavora-setup-3");
    // Rewrites the checked installer in place: the bit flip keeps the size and only changes the
    // content.
    QByteArray bytes = readAll(downloaded);
    QVERIFY(!bytes.isEmpty());
    // Flips the lowest bit of byte 100, e.g. 0x4D becomes 0x4C.
    bytes[100] = static_cast<char>(bytes.at(100) ^ 1);
    QFile file(downloaded);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    QVERIFY(!manager->install());
    // The failure is reported at the install stage, so the signature is checked again right before
    // the start and not only after the download.
    QCOMPARE(manager->stage(), kInstall);
    QCOMPARE(manager->state(), kFailed);
    QCOMPARE(QString::fromStdString(manager->currentErrorText()), QStringLiteral("Signature check failure."));
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testUnwritableProgramFolderNeedsService()
{
    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-4"));
    // The download still succeeds, but with an unwritable program folder the install goes to the
    // task service, which is not listening on the socket.
    std::unique_ptr<ModuleUpdateManager> manager = newManager(false);
    QVERIFY(manager->check());
    QVERIFY(manager->download());
    QVERIFY(!manager->install());
    QCOMPARE(manager->state(), kFailed);
    QCOMPARE(QString::fromStdString(manager->currentErrorText()), QStringLiteral("Update service is not available"));
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testPlainHttpInstallerRefused()
{
    // A signed installer in clear text: anyone on the way could have put it there.
    TestDownloadServer plain;
    QVERIFY(plain.start());
    TestDownloadServer::Response installer;
    installer.body = readAll(m_probe->signedProbe());
    plain.setResponse(QStringLiteral("/files/tavora-setup-6"), installer);
    const QUrl url = plain.url(QStringLiteral("/files/tavora-setup-6"));
    const QString report = m_probe->newReport();
    offerUrl(url, report);
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);

    // The plain URL is refused while the check reply is read, before any download: the error names
    // the URL, and the plain server receives no request.
    QVERIFY(!manager->check());
    QCOMPARE(manager->stage(), kCheck);
    QCOMPARE(manager->state(), kFailed);
    const QString error = QString::fromStdString(manager->currentErrorText());
    QVERIFY2(error.contains(url.toString()), qPrintable(error));
    QVERIFY(!manager->download());
    QVERIFY(!manager->install());
    QVERIFY(plain.requestTargets().isEmpty());
    QVERIFY(!QFileInfo::exists(downloadFolder() + QStringLiteral("/tavora-setup-6")));
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testOversizedInstallerRefused()
{
    // A server that announces more than any installer and would never stop sending.
    TestDownloadServer::Response installer;
    // The server announces one byte more than the installer limit and never stops sending; the
    // download fails at the download stage, names the file and leaves no file in the download
    // folder.
    installer.generatedSize = TestDownloadServer::kEndless;
    installer.announcedSize = DataProviderSupport::kInstallerMaxSize + 1;
    m_service->setResponse(QStringLiteral("/files/tavora-setup-7"), installer);
    const QString report = m_probe->newReport();
    offerUrl(m_service->url(QStringLiteral("/files/tavora-setup-7")), report);
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);

    QVERIFY(manager->check());
    QVERIFY(!manager->download());
    QCOMPARE(manager->stage(), kDownload);
    QCOMPARE(manager->state(), kFailed);
    const QString error = QString::fromStdString(manager->currentErrorText());
    QVERIFY2(error.contains(QStringLiteral("tavora-setup-7")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(downloadFolder() + QStringLiteral("/tavora-setup-7")));
    QVERIFY(!manager->install());
    QCOMPARE(probeRuns(report), 0);
}

void TestWholeAppModuleUpdateManagerCustomizer::testSquattedSharedTempFolderChangesNothing()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("No second user to start programs as");
    }
    // Another user makes the folder of the name the program once used in the shared temporary
    // folder first, open to all.
    TestOtherUser other(m_sockets.path());
    QVERIFY(other.isValid());
    // The name in the shared temporary folder is "tavora-" followed by this process's uid; the
    // other account creates it with mode 777 before the program runs.
    const QString squatted = other.sharedTempDir() + QStringLiteral("/tavora-%1").arg(getuid());
    QCOMPARE(QProcess::execute(TestOtherUser::launcher(),
                 TestOtherUser::launcherArguments(
                     QStringLiteral("mkdir"), {QStringLiteral("-m"), QStringLiteral("777"), squatted})),
        0);
    // The folder must be owned by uid 65534 and not by the test process, or it would not be
    // another user's squat.
    QCOMPARE(QFileInfo(squatted).ownerId(), 65534u);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // The scope guard puts TMPDIR back when the test returns, also when a QVERIFY returns early,
    // so later tests see the original value.
    const auto restoreTemp = qScopeGuard([&savedTemp]() { qputenv("TMPDIR", savedTemp); });
    // Points the system temporary path at the shared folder, next to the squatted one.
    qputenv("TMPDIR", QFile::encodeName(other.sharedTempDir()));

    const QString report = offer(m_probe->signedProbe(), QStringLiteral("tavora-setup-8"));
    std::unique_ptr<ModuleUpdateManager> manager = newManager(true);
    QVERIFY(manager->check());
    QVERIFY2(manager->download(), manager->currentErrorText().c_str());
    const QString downloaded = downloadFolder() + QStringLiteral("/tavora-setup-8");
    QCOMPARE(readAll(downloaded), readAll(m_probe->signedProbe()));
    // The squatted folder stays empty: the download went only to the private folder.
    QVERIFY(QDir(squatted).isEmpty());
    QVERIFY(manager->install());
    QCOMPARE(probeRuns(report), 1);
}

QTEST_GUILESS_MAIN(TestWholeAppModuleUpdateManagerCustomizer)
#include "TestWholeAppModuleUpdateManagerCustomizer.moc"
