// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <future>
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "client/updates/BaseModuleUpdateChecker.h"
#include "client/updates/FakeModuleManager.h"
#include "client/updates/ModuleUpdateDataChecker.h"
#include "client/updates/ModuleUpdateDataInstaller.h"
#include "client/updates/ModuleUpdateInfo.h"
#include "client/updates/ModuleUpdateInstallPrerequisitesChecker.h"
#include "client/updates/QtAppModuleUpdateDataRetriever.h"
#include "client/updates/workers/QtAppModuleUpdateManagerCustomizer.h"
#include "client/updates/workers/UpdateFolders.h"
#include "client/updates/workers/WholeAppModuleUpdateManagerCustomizer.h"
#include "kescl/QtOwnThreadDeleter.h"
#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "kescl/data/qt/DataFileProvider.h"
#include "kescl/data/qt/DownloadDataIstreamByUrlProvider.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "support/TestClientProfile.h"
#include "support/TestFiles.h"
#include "support/TestSigningCa.h"

namespace
{
// The smallest installer that succeeds; it is the unsigned file, and the signed, foreign and
// tampered files are all made from it.
const QByteArray kScript("#!/bin/sh\nexit 0\n");

// True only if the file opens and every byte is written; a short write counts as failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/** A retriever whose data sits in memory, as no installer's does. */
class StreamRetriever : public ModuleUpdateDataRetriever
{
public:
    // Succeeds without fetching, so only the kind of provider decides what a customizer does with
    // it.
    bool retrieve() override
    {
        return true;
    }
    std::shared_ptr<DataProvider> dataProvider() const override
    {
        return m_provider;
    }

private:
    // A stream provider with no file behind it, freed through QtOwnThreadDeleter; the factories
    // and the data checker are expected to refuse it.
    std::shared_ptr<DownloadDataIstreamByUrlProvider> m_provider {
        new DownloadDataIstreamByUrlProvider({}, QUrl(QStringLiteral("https://127.0.0.1/"))), QtOwnThreadDeleter()};
};
} // namespace

/**
 * The pipeline the customizers make: where downloads go, which installs need the task service,
 * when an install may run, and the signer check of a downloaded installer.
 */
class TestQtAppModuleUpdateManagerCustomizer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testDownloadFolders();
    void testRetrieverMakesPrivateFolder();
    void testRetrieverWithoutFolderFails();
    void testNoRetrieverForPlainHttp_data();
    void testNoRetrieverForPlainHttp();
    void testAppDirWritable_data();
    void testAppDirWritable();
    void testServiceRequired_data();
    void testServiceRequired();
    void testNoInstallerWithoutFile();
    void testBareServiceNameIsServiceFolder();
    void testPrerequisites_data();
    void testPrerequisites();
    void testDataChecker_data();
    void testDataChecker();
    void testDataCheckerWithoutFile();

private:
    // A customizer whose service socket path does not exist; allowWithoutService is its only
    // varied setting, passed on as the seventh constructor argument.
    std::unique_ptr<QtAppModuleUpdateManagerCustomizer> customizer(bool allowWithoutService) const;
    /** A retriever of customizer that holds a copy of file instead of a download. */
    std::shared_ptr<ModuleUpdateDataRetriever> retrieverOf(
        QtAppModuleUpdateManagerCustomizer& customizer, const QString& file, const ModuleUpdateInfo& info);

    // The test profile whose private temp folder updatesTempFolder() must give.
    std::unique_ptr<TestClientProfile> m_profile;
    // Scratch for the CA, the installers, the machine settings, the copies and the download
    // folders.
    QTemporaryDir m_dir;
    // Socket paths are short: made before the profile moves the temporary folder, with a short name.
    QTemporaryDir m_sockets {TestFiles::socketFolderTemplate()};
    // Signs the test installers and writes the machine settings file that the signature check goes
    // by.
    std::unique_ptr<TestSigningCa> m_ca;
    // One fake module manager shared by every customizer of the test case.
    std::shared_ptr<FakeModuleManager> m_module;
    // Machine settings file, exported through TAV_MACHINE_SETTINGS_FILE for the whole test case.
    QString m_settings;
    // Signed with the first signer issued in initTestCase, the one the data check accepts.
    QString m_signed;
    // Signed with the second signer, whose subject differs.
    QString m_foreign;
    // The signed file with one byte overwritten after signing.
    QString m_tampered;
    QString m_unsigned;
    // Numbers the copies retrieverOf makes, so two copies of one file never share a name.
    int m_copies = 0;
};

void TestQtAppModuleUpdateManagerCustomizer::initTestCase()
{
    m_profile = std::make_unique<TestClientProfile>();
    QVERIFY(m_profile->isValid());
    QVERIFY(m_dir.isValid());
    m_module = std::make_shared<FakeModuleManager>();

    m_ca = std::make_unique<TestSigningCa>(m_dir.filePath(QStringLiteral("ca")));
    QVERIFY(m_ca->isValid());
    // Two signers with different subject names; only files signed by the first are expected to
    // pass the data check.
    const TestSigningCa::Signer maker = m_ca->issue(QStringLiteral("Brenmark Ltd."), 17);
    const TestSigningCa::Signer other = m_ca->issue(QStringLiteral("Other Company Ltd."), 34);
    // An empty key means issuing failed.
    QVERIFY(!maker.key.isEmpty() && !other.key.isEmpty());
    m_unsigned = m_dir.filePath(QStringLiteral("setup.sh"));
    QVERIFY(writeAll(m_unsigned, kScript));
    m_signed = m_dir.filePath(QStringLiteral("signed.sh"));
    m_foreign = m_dir.filePath(QStringLiteral("foreign.sh"));
    m_tampered = m_dir.filePath(QStringLiteral("tampered.sh"));
    QVERIFY(m_ca->sign(m_unsigned, m_signed, {maker}));
    QVERIFY(m_ca->sign(m_unsigned, m_foreign, {other}));
    QFile signedFile(m_signed);
    QVERIFY(signedFile.open(QIODevice::ReadOnly));
    QByteArray bytes = signedFile.readAll();
    // Overwriting one byte after signing leaves the signature unmatched by the content.
    bytes[12] = 'X';
    QVERIFY(writeAll(m_tampered, bytes));

    m_settings = m_dir.filePath(QStringLiteral("machine.conf"));
    QVERIFY(m_ca->writeMachineSettings(m_settings));
    // Customizers made later read these settings through the variable; testDataChecker rewrites
    // the file for each row and restores it afterwards.
    qputenv("TAV_MACHINE_SETTINGS_FILE", QFile::encodeName(m_settings));
}

void TestQtAppModuleUpdateManagerCustomizer::cleanupTestCase()
{
    qunsetenv("TAV_MACHINE_SETTINGS_FILE");
    m_profile.reset();
}

std::unique_ptr<QtAppModuleUpdateManagerCustomizer> TestQtAppModuleUpdateManagerCustomizer::customizer(
    bool allowWithoutService) const
{
    // A task service that is not there: its socket does not exist.
    return std::make_unique<QtAppModuleUpdateManagerCustomizer>(QSharedPointer<AbstractDownloadFactory>(),
        m_dir.filePath(QStringLiteral("no-service")), m_module, QStringLiteral("https://127.0.0.1/check"), false, true,
        allowWithoutService, m_dir.filePath(QStringLiteral("downloads")));
}

std::shared_ptr<ModuleUpdateDataRetriever> TestQtAppModuleUpdateManagerCustomizer::retrieverOf(
    QtAppModuleUpdateManagerCustomizer& customizer, const QString& file, const ModuleUpdateInfo& info)
{
    // The retriever removes a file it did not download when it goes: it gets a copy.
    const QString copy = m_dir.filePath(QStringLiteral("copy-%1-%2").arg(++m_copies).arg(QFileInfo(file).fileName()));
    if (!QFile::copy(file, copy)) {
        return nullptr;
    }
    // Only an offer whose installer comes over HTTPS gets a retriever.
    ModuleUpdateInfo offer(info);
    offer.setDownloadURL("https://127.0.0.1/setup.sh");
    // Any retriever that is not the file-based kind gives null, which fails the caller's QVERIFY.
    std::shared_ptr<ModuleUpdateDataRetriever> retriever = customizer.createRetriever(&offer);
    auto* fileRetriever = dynamic_cast<QtAppModuleUpdateDataRetriever*>(retriever.get());
    if (!fileRetriever) {
        return nullptr;
    }
    // Points the retriever at the copy, so its data provider serves that file without any
    // download.
    fileRetriever->setFile(copy);
    return retriever;
}

void TestQtAppModuleUpdateManagerCustomizer::testDownloadFolders()
{
    const QString privateFolder = m_profile->privateTempDir();
    // The mask 0x0077 keeps only the group and other permission bits, which must all be clear.
    QCOMPARE(updatesTempFolder(), privateFolder);
    QCOMPARE(QFileInfo(privateFolder).permissions() & 0x0077, QFileDevice::Permissions());

    WholeAppModuleUpdateManagerCustomizer whole({}, m_dir.filePath(QStringLiteral("no-service")), m_module, true);
    // The whole-app customizer nests its download folder two levels below the private folder.
    QCOMPARE(whole.downloadFolder(), privateFolder + QStringLiteral("/526B319D-117D-48CD-96F0-CDC9479C66CD/Tavora"));
    QtAppModuleUpdateManagerCustomizer unnamed({}, QString(), m_module, QString(), false, true, false, QString());
    // With an empty download folder argument, the private folder itself is used.
    QCOMPARE(unnamed.downloadFolder(), privateFolder);
}

void TestQtAppModuleUpdateManagerCustomizer::testRetrieverMakesPrivateFolder()
{
    WholeAppModuleUpdateManagerCustomizer whole({}, QString(), m_module, true);
    // The folder must not exist yet, so the checks below show that retrieve made it.
    QVERIFY(!QFileInfo::exists(whole.downloadFolder()));
    ModuleUpdateInfo info;
    info.setDownloadURL("https://127.0.0.1/setup.sh");
    std::unique_ptr<ModuleUpdateDataRetriever> retriever = whole.createRetriever(&info);
    QVERIFY(retriever);
    // No download plug-in: the download fails, but only after its folder was made for it.
    QVERIFY(!retriever->retrieve());
    const QFileInfo folder(whole.downloadFolder());
    QVERIFY(folder.isDir());
    QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
    // The download folder and its parent are both closed to group and others.
    QCOMPARE(QFileInfo(folder.absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
}

void TestQtAppModuleUpdateManagerCustomizer::testRetrieverWithoutFolderFails()
{
    // No private folder could be had: nothing is downloaded into the working folder instead.
    QtAppModuleUpdateDataRetriever retriever(
        {}, QUrl(QStringLiteral("https://127.0.0.1/setup.sh")), QString(), QString());
    // With no folder given, retrieve fails instead of writing where the process runs.
    QVERIFY(!retriever.retrieve());
    QVERIFY(
        QString::fromStdString(retriever.errorText()).startsWith(QStringLiteral("Cannot make the download folder")));
}

void TestQtAppModuleUpdateManagerCustomizer::testNoRetrieverForPlainHttp_data()
{
    QTest::addColumn<QString>("url");
    QTest::addRow("http") << "http://127.0.0.1/setup.sh";
    // The scheme check ignores case both ways: "HTTP" is refused here, and "HTTPS" below is
    // accepted.
    QTest::addRow("upper-case http") << "HTTP://127.0.0.1/setup.sh";
    QTest::addRow("ftp") << "ftp://127.0.0.1/setup.sh";
    // An https scheme with no host is refused as well.
    QTest::addRow("no host") << "https:///setup.sh";
    QTest::addRow("empty") << "";
}

void TestQtAppModuleUpdateManagerCustomizer::testNoRetrieverForPlainHttp()
{
    // An offer kept from an earlier run is fetched over HTTPS too, or not at all.
    QFETCH(QString, url);
    WholeAppModuleUpdateManagerCustomizer whole({}, QString(), m_module, true);
    ModuleUpdateInfo info;
    info.setDownloadURL(url.toStdString());
    QVERIFY(!whole.createRetriever(&info));
    info.setDownloadURL("HTTPS://127.0.0.1/setup.sh");
    QVERIFY(whole.createRetriever(&info));
}

void TestQtAppModuleUpdateManagerCustomizer::testAppDirWritable_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("writable");

    QTest::addRow("folder of the user") << QStringLiteral("program") << true;
    QTest::addRow("missing folder") << QStringLiteral("missing/program") << false;
    QTest::addRow("a file, not a folder") << QStringLiteral("setup.sh") << false;
}

void TestQtAppModuleUpdateManagerCustomizer::testAppDirWritable()
{
    QFETCH(QString, folder);
    QFETCH(bool, writable);

    // Made in every row, so "program" exists even when a row checks another path; its listing is
    // compared before and after.
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    const QString path = m_dir.filePath(folder);
    const QStringList before
        = QDir(m_dir.filePath(QStringLiteral("program"))).entryList(QDir::AllEntries | QDir::Hidden);
    // A missing folder and a regular file both count as not writable.
    QCOMPARE(isAppDirWritable(path), writable);
    // The probe leaves nothing behind.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("program"))).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestQtAppModuleUpdateManagerCustomizer::testServiceRequired_data()
{
    QTest::addColumn<bool>("allowWithoutService");
    QTest::addColumn<int>("initiator");
    QTest::addColumn<QString>("errorText");

    const QString noService = QStringLiteral("Update service is not available");
    // Started directly, the unsigned installer is refused before it runs.
    const QString direct = QStringLiteral("Signature check failure.");
    // In these rows, initiator 1 needs the service unless the folder is writable, initiator 2
    // starts directly even without, and initiator 0 needs the service; a direct start meets the
    // unsigned script's signature failure.
    QTest::addRow("scheduled, program folder not writable") << false << 1 << noService;
    QTest::addRow("scheduled, program folder writable") << true << 1 << direct;
    QTest::addRow("initiator 2, folder not writable") << false << 2 << direct;
    QTest::addRow("initiator 0, folder not writable") << false << 0 << noService;
}

void TestQtAppModuleUpdateManagerCustomizer::testServiceRequired()
{
    QFETCH(bool, allowWithoutService);
    QFETCH(int, initiator);
    QFETCH(QString, errorText);

    std::unique_ptr<QtAppModuleUpdateManagerCustomizer> made = customizer(allowWithoutService);
    // The initiator is given through createChecker, before the installer that goes by it is made.
    QVERIFY(made->createChecker(initiator, 0));
    ModuleUpdateInfo info;
    info.setInstallParameters("/S");
    std::shared_ptr<ModuleUpdateDataRetriever> retriever = retrieverOf(*made, m_unsigned, info);
    QVERIFY(retriever);
    std::unique_ptr<ModuleUpdateDataInstaller> installer = made->createInstaller(&info, retriever);
    QVERIFY(installer);
    QVERIFY(installer->installerQuery());
    // Install fails in every row: either the service is missing or the direct start refuses the
    // unsigned script.
    QVERIFY(!installer->install());
    QCOMPARE(QString::fromStdString(installer->errorText()), errorText);
}

void TestQtAppModuleUpdateManagerCustomizer::testNoInstallerWithoutFile()
{
    std::unique_ptr<QtAppModuleUpdateManagerCustomizer> made = customizer(true);
    ModuleUpdateInfo info;
    // Missing inputs are refused: no retriever, a retriever holding a stream rather than a file,
    // or no offer.
    QVERIFY(!made->createInstaller(&info, nullptr));
    QVERIFY(!made->createInstaller(&info, std::make_shared<StreamRetriever>()));
    QVERIFY(!made->createDataChecker(&info, nullptr));
    QVERIFY(!made->createRetriever(nullptr));
}

void TestQtAppModuleUpdateManagerCustomizer::testBareServiceNameIsServiceFolder()
{
    QVERIFY(m_sockets.isValid());
    // A folder short enough for a socket path; the server listens at the path this variable
    // yields.
    qputenv("TAV_ADMIN_SOCKET_DIR", QFile::encodeName(m_sockets.path()));
    QLocalServer server;
    const bool listening = server.listen(adminTasksSocketPath());
    // A bare socket name stands for the service's own socket folder; the variable is unset right
    // after construction, so the path has to be settled when the customizer is made.
    QtAppModuleUpdateManagerCustomizer made({}, QString::fromLatin1(kAdminTasksSocketName), m_module, QString(), false,
        true, false, m_dir.filePath(QStringLiteral("downloads")));
    qunsetenv("TAV_ADMIN_SOCKET_DIR");
    // Checked only after the variable is unset, because a failing QVERIFY returns at once and
    // would leave it set.
    QVERIFY(listening);
    ModuleUpdateInfo info;
    info.setInstallParameters("/S --dir \"a b\"");
    std::shared_ptr<ModuleUpdateDataRetriever> retriever = retrieverOf(made, m_signed, info);
    QVERIFY(retriever);
    std::shared_ptr<ModuleUpdateDataInstaller> installer = made.createInstaller(&info, retriever);
    QVERIFY(installer);
    // The lambda copies the shared_ptr, so the installer stays alive for as long as the thread
    // runs; running install apart lets this thread serve the connection.
    std::future<bool> installed = std::async(std::launch::async, [installer] { return installer->install(); });

    // The service's side: one "update_app" task, answered with a refusal.
    QVERIFY(server.waitForNewConnection(30000));
    QLocalSocket* socket = server.nextPendingConnection();
    QVERIFY(socket);
    TasksProcessorLocalServerConnection connection(socket);
    QString message;
    connect(&connection, &TasksProcessorLocalServerConnection::messageReceived, this,
        [&message](const QString& received) { message = received; });
    // QTRY runs the event loop, which messageReceived needs in order to fire.
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 30000);
    AdminTask task;
    QVERIFY(deserializeFromJsonText(task, message.toStdString(), 0));
    QCOMPARE(task.type, AdminTaskType::UpdateApp);
    // The task names the very file the retriever serves, the copy made by retrieverOf.
    QCOMPARE(QString::fromStdString(task.createProcess.exe),
        QString::fromStdString(retriever->dataProvider()
                ? std::dynamic_pointer_cast<DataFileProvider>(retriever->dataProvider())->filePath()
                : std::string()));
    // The parameters travel as one string, quotes included, with no splitting.
    QCOMPARE(task.createProcess.args, std::string("/S --dir \"a b\""));
    QVERIFY(task.createProcess.wait);
    QVERIFY(!task.createProcess.asClientUser);
    QVERIFY(!task.updateApp.createProcessAfterUpdate);
    QVERIFY(task.updateApp.restartServerAfterUpdate);
    AdminTaskResult result;
    result.type = task.type;
    // Answers with the not-available error, which the installer reports under its wire name
    // "not_available".
    result.error = AdminTaskResult::kErrorNotAvailable;
    QVERIFY(connection.sendMessage(QString::fromStdString(serializeToJsonText(result, 0))));
    // Flushed now because the wait below runs no event loop that would write the answer out.
    socket->flush();

    QCOMPARE(installed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    QVERIFY(!installed.get());
    QCOMPARE(QString::fromStdString(installer->errorText()), QStringLiteral("not_available"));
}

void TestQtAppModuleUpdateManagerCustomizer::testPrerequisites_data()
{
    QTest::addColumn<bool>("requireModuleState");
    QTest::addColumn<bool>("allowWhileQuitting");
    QTest::addColumn<int>("moduleState");
    QTest::addColumn<bool>("ok");

    QTest::addRow("not required, running") << false << false << 0 << true;
    QTest::addRow("not required, quitting") << false << false << 1 << true;
    // With the state required: states 0 and 3 hold the install back, 1 only when quitting is not
    // allowed, and 2 lets it run.
    QTest::addRow("required, running") << true << true << 0 << false;
    QTest::addRow("required, quitting, allowed") << true << true << 1 << true;
    QTest::addRow("required, quitting, not allowed") << true << false << 1 << false;
    QTest::addRow("required, state 2") << true << false << 2 << true;
    QTest::addRow("required, unknown state") << true << true << 3 << false;
}

void TestQtAppModuleUpdateManagerCustomizer::testPrerequisites()
{
    QFETCH(bool, requireModuleState);
    QFETCH(bool, allowWhileQuitting);
    QFETCH(int, moduleState);
    QFETCH(bool, ok);

    QtAppModuleUpdateManagerCustomizer made(
        {}, QString(), m_module, QString(), requireModuleState, allowWhileQuitting, false, m_dir.path());
    std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker> checker = made.createPrerequisitesChecker();
    QVERIFY(checker);
    // Nothing is held back before a first check.
    QCOMPARE(checker->isDeferred(), 0);
    checker->setModuleState(moduleState);
    QCOMPARE(checker->check(), ok);
    QCOMPARE(checker->isDeferred(), ok ? 0 : 1);
    // Even when it holds the install back, the checker gives no error text and no progress.
    QVERIFY(checker->errorText().empty());
    QVERIFY(!checker->progress());
    // Once held back, it says so also after a later check lets the install run.
    checker->setModuleState(2);
    QVERIFY(checker->check());
    // The held-back mark stays from the first check, although state 2 now passes.
    QCOMPARE(checker->isDeferred(), ok ? 0 : 1);
}

void TestQtAppModuleUpdateManagerCustomizer::testDataChecker_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("switchValue");
    QTest::addColumn<bool>("ok");

    QTest::addRow("signed by the maker") << m_signed << QString() << true;
    QTest::addRow("signed by another company") << m_foreign << QString() << false;
    QTest::addRow("one byte changed after signing") << m_tampered << QString() << false;
    QTest::addRow("unsigned") << m_unsigned << QString() << false;
    // A switch value of "1" turns the signature check off; "0" leaves it on.
    QTest::addRow("unsigned, check switched off") << m_unsigned << QStringLiteral("1") << true;
    QTest::addRow("another company, switch 0") << m_foreign << QStringLiteral("0") << false;
}

void TestQtAppModuleUpdateManagerCustomizer::testDataChecker()
{
    QFETCH(QString, file);
    QFETCH(QString, switchValue);
    QFETCH(bool, ok);

    QVERIFY(m_ca->writeMachineSettings(m_settings, switchValue));
    std::unique_ptr<QtAppModuleUpdateManagerCustomizer> made = customizer(false);
    ModuleUpdateInfo info;
    std::shared_ptr<ModuleUpdateDataRetriever> retriever = retrieverOf(*made, file, info);
    QVERIFY(retriever);
    std::unique_ptr<ModuleUpdateDataChecker> checker = made->createDataChecker(&info, retriever);
    QVERIFY(checker);
    const bool checked = checker->check();
    // Restored before comparing, so a failing row does not leave the switch set for the rows after
    // it.
    QVERIFY(m_ca->writeMachineSettings(m_settings));
    QCOMPARE(checked, ok);
    // Every refused row gives the same text, whether the file is foreign, changed after signing or
    // unsigned.
    QCOMPARE(QString::fromStdString(checker->errorText()), ok ? QString() : QStringLiteral("Signature check failure."));
    QVERIFY(!checker->progress());
}

void TestQtAppModuleUpdateManagerCustomizer::testDataCheckerWithoutFile()
{
    std::unique_ptr<QtAppModuleUpdateManagerCustomizer> made = customizer(false);
    ModuleUpdateInfo info;
    std::unique_ptr<ModuleUpdateDataChecker> checker
        = made->createDataChecker(&info, std::make_shared<StreamRetriever>());
    QVERIFY(checker);
    QVERIFY(!checker->check());
    // With no file to check, it fails with empty error text, unlike a refused signature.
    QVERIFY(checker->errorText().empty());
}

QTEST_GUILESS_MAIN(TestQtAppModuleUpdateManagerCustomizer)
#include "TestQtAppModuleUpdateManagerCustomizer.moc"
