// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "client/wbahost/CcAppOperationProgressDialog.h"
#include "client/wbahost/CcAppWbaModuleInstaller.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "kescl/data/qt/DataProviderSupport.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "kescl/launch/QtExeFileLauncher.h"
#include "platform/AbstractProgramFolderLock.h"
#include "support/FakeDownload.h"
#include "support/TestClientProfile.h"

namespace
{
const QUrl kUrl(QStringLiteral("https://downloads.tavora.example/cef/cef_3.2704.1434.gec3e9ed_x64.exe"));
const QString kInstallerName = QStringLiteral("cef_3.2704.1434.gec3e9ed_x64.exe");

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

/** The cancel question the dialog shows at once (an earlier one may still await its deletion). */
QMessageBox* shownQuestion(QDialog& dialog)
{
    const QList<QMessageBox*> boxes = dialog.findChildren<QMessageBox*>();
    for (QMessageBox* box : boxes) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}
} // namespace

/**
 * The engine installer against downloads the test drives and a stand-in installer program that
 * records its runs: the download into the user's private folder, the start, the end reported
 * once, and giving up from the progress dialog.
 */
class TestCcAppWbaModuleInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testDownloadsIntoPrivateFolderThenRunsInstaller();
    void testProgressPassedOn();
    void testDownloadErrorEndsWithoutRun();
    void testSecondDownloadEndIgnored();
    void testFailedInstallerReported();
    void testFileOutsideFolderNeitherRunNorDeleted();
    void testWithoutDownloadsEndsWithError();
    void testCancelQuestionNoThenYes();
    void testCancelWhileInstallerRuns();
    void testCancelWhileWaitingForOtherInstaller();
    void testUnusableLockFailsWithReason();

private:
    /** Starts an installation and returns its download. */
    FakeDownload* start();
    /** Puts the stand-in installer where the download names its file, not runnable yet. */
    QString writeInstaller(FakeDownload* download, int exitCode, bool waitForRelease = false);

    std::unique_ptr<TestClientProfile> m_profile;
    QSharedPointer<FakeDownloadFactory> m_factory;
    std::unique_ptr<CcAppWbaModuleInstaller> m_installer;
    std::unique_ptr<QSignalSpy> m_running;
    QString m_record;
    QString m_release;
    QString m_target;
};

void TestCcAppWbaModuleInstaller::initTestCase()
{
    m_profile = std::make_unique<TestClientProfile>();
    QVERIFY(m_profile->isValid());
    // No task service here: every launch ends in the direct start.
    qputenv("TAV_ADMIN_SOCKET_DIR", QFile::encodeName(m_profile->root() + QStringLiteral("/no-service")));
    m_record = m_profile->root() + QStringLiteral("/runs.txt");
    m_release = m_profile->root() + QStringLiteral("/release");
    m_target = m_profile->root() + QStringLiteral("/My Programs/Tavora");
}

void TestCcAppWbaModuleInstaller::init()
{
    QFile::remove(m_record);
    QFile::remove(m_release);
    m_factory = QSharedPointer<FakeDownloadFactory>::create();
    m_installer = std::make_unique<CcAppWbaModuleInstaller>(kUrl, m_factory);
    m_installer->setTargetFolder(m_target);
    m_running = std::make_unique<QSignalSpy>(m_installer.get(), &CcAppWbaModuleInstaller::running);
}

void TestCcAppWbaModuleInstaller::cleanup()
{
    // A stand-in still waiting is let go, so that it ends.
    QFile release(m_release);
    release.open(QIODevice::WriteOnly);
    m_running.reset();
    m_installer.reset();
    m_factory.reset();
}

FakeDownload* TestCcAppWbaModuleInstaller::start()
{
    m_installer->install();
    if (m_factory->made.size() != 1 || !m_factory->made.first()) {
        return nullptr;
    }
    return m_factory->made.first().data();
}

QString TestCcAppWbaModuleInstaller::writeInstaller(FakeDownload* download, int exitCode, bool waitForRelease)
{
    AbstractDownloadPersistentInfo info = download->info();
    DownloadFileInfo file;
    file.name = kInstallerName;
    info.files = {file};
    download->setInfo(info);
    const QString path = info.filePath(0, false);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly)) {
        return {};
    }
    QByteArray text = "#!/bin/sh\necho \"started $*\" >> '" + QFile::encodeName(m_record) + "'\n";
    if (waitForRelease) {
        text += "while [ ! -e '" + QFile::encodeName(m_release) + "' ]; do sleep 0.05; done\n";
    }
    text += "echo ended >> '" + QFile::encodeName(m_record) + "'\nexit " + QByteArray::number(exitCode) + "\n";
    script.write(text);
    // As a download leaves it: readable and writable, not runnable.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

void TestCcAppWbaModuleInstaller::testDownloadsIntoPrivateFolderThenRunsInstaller()
{
    FakeDownload* download = start();
    QVERIFY(download);
    QCOMPARE(m_running->count(), 1);
    QCOMPARE(m_running->first().first().toBool(), true);
    QCOMPARE(download->commands(), QVector<AbstractDownloadCommand> {AbstractDownloadCommand::Start});
    const AbstractDownloadPersistentInfo& info = download->info();
    QCOMPARE(info.url, kUrl);
    QCOMPARE(info.destinationKind, AbstractDownloadPersistentInfo::kDestinationFolder);
    // However long the server's answer, the download stops at a size fit for an installer.
    QCOMPARE(info.properties.value(QString::fromLatin1(AbstractDownloadPersistentInfo::kPropertyMaxSize)).toLongLong(),
        DataProviderSupport::kInstallerMaxSize);
    // The user's own folder inside the user's cache folder, never the shared temporary folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QCOMPARE(info.destinationFolder, cache + QStringLiteral("/tavora/tmp"));
    const QFileInfo folder(info.destinationFolder);
    QCOMPARE(folder.ownerId(), uint(getuid()));
    QCOMPARE(int(folder.permissions() & 0x0077), 0);

    const QString installer = writeInstaller(download, 0);
    QVERIFY(!installer.isEmpty());
    download->setRunning(true);
    download->setRunning(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_running->count(), 2, 30000);
    QCOMPARE(m_running->last().first().toBool(), false);
    QCOMPARE(lines(m_record),
        QStringList({QStringLiteral("started /VERYSILENT /NORESTART /SUPPRESSMSGBOXES /DIR ") + m_target,
            QStringLiteral("ended")}));
    const CcAppWbaModuleInstaller::Result result = m_installer->result();
    QCOMPARE(result.error.code, 0);
    QVERIFY(!result.launchFailed);
    QVERIFY(!result.aborted);
    // Run or not, the downloaded installer does not stay.
    QVERIFY(!QFile::exists(installer));
}

void TestCcAppWbaModuleInstaller::testProgressPassedOn()
{
    QSignalSpy progress(m_installer.get(), &CcAppWbaModuleInstaller::progressChanged);
    FakeDownload* download = start();
    QVERIFY(download);
    emit download->progressChanged(0, -1);
    emit download->progressChanged(1, 3);
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.at(0), QVariantList({qlonglong(0), qlonglong(-1)}));
    QCOMPARE(progress.at(1), QVariantList({qlonglong(1), qlonglong(3)}));
}

void TestCcAppWbaModuleInstaller::testDownloadErrorEndsWithoutRun()
{
    FakeDownload* download = start();
    QVERIFY(download);
    const QString partial = writeInstaller(download, 0);
    download->setLastError(AbstractError(5, "NetworkError", "here", "404"));
    download->setRunning(true);
    download->setRunning(false);
    QCOMPARE(m_running->count(), 2);
    QCOMPARE(m_installer->downloadErrorCode(), 5);
    QVERIFY(!m_installer->isLaunchFailed());
    QVERIFY(!QFile::exists(partial));
    QTest::qWait(200);
    QVERIFY(lines(m_record).isEmpty());
}

void TestCcAppWbaModuleInstaller::testSecondDownloadEndIgnored()
{
    QPointer<FakeDownload> download = start();
    QVERIFY(download);
    QVERIFY(!writeInstaller(download, 0).isEmpty());
    // Two reports of the end before the event loop runs again: one installation only.
    emit download->running(false);
    emit download->running(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_running->count(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(lines(m_record).size(), 2, 30000);
    // A report that comes even later, straight to the slot, changes nothing either.
    m_installer->onDownloadRunning(false);
    QTest::qWait(300);
    QCOMPARE(m_running->count(), 2);
    QCOMPARE(lines(m_record).filter(QStringLiteral("started")).size(), 1);
}

void TestCcAppWbaModuleInstaller::testFailedInstallerReported()
{
    FakeDownload* download = start();
    QVERIFY(download);
    const QString installer = writeInstaller(download, 1);
    download->setRunning(true);
    download->setRunning(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_running->count(), 2, 30000);
    QVERIFY(m_installer->isLaunchFailed());
    QCOMPARE(m_installer->downloadErrorCode(), 0);
    QVERIFY(!QFile::exists(installer));
    // The task service was not there, and the direct start ran it once.
    QCOMPARE(lines(m_record).filter(QStringLiteral("started")).size(), 1);
}

void TestCcAppWbaModuleInstaller::testFileOutsideFolderNeitherRunNorDeleted()
{
    FakeDownload* download = start();
    QVERIFY(download);
    // A program one level up, as a download naming "../" would reach it.
    const QString outside = QFileInfo(download->info().destinationFolder).absolutePath() + QStringLiteral("/outside");
    QFile program(outside);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho started >> '" + QFile::encodeName(m_record) + "'\n");
    program.close();
    AbstractDownloadPersistentInfo info = download->info();
    DownloadFileInfo file;
    file.name = QStringLiteral("../outside");
    info.files = {file};
    download->setInfo(info);
    download->setRunning(true);
    download->setRunning(false);
    QTRY_COMPARE(m_running->count(), 2);
    QVERIFY(m_installer->isLaunchFailed());
    QVERIFY(QFile::exists(outside));
    QVERIFY(lines(m_record).isEmpty());
    QFile::remove(outside);
}

void TestCcAppWbaModuleInstaller::testWithoutDownloadsEndsWithError()
{
    CcAppWbaModuleInstaller installer(kUrl, nullptr);
    QSignalSpy running(&installer, &CcAppWbaModuleInstaller::running);
    installer.install();
    // Not from inside install(): its caller hears of the end through the event loop.
    QCOMPARE(running.count(), 1);
    QTRY_COMPARE(running.count(), 2);
    QCOMPARE(running.last().first().toBool(), false);
    QVERIFY(installer.downloadErrorCode() != 0);
    QVERIFY(!installer.isAborted());
}

void TestCcAppWbaModuleInstaller::testCancelQuestionNoThenYes()
{
    CcAppOperationProgressDialog dialog;
    connect(&dialog, &CcAppOperationProgressDialog::abortRequested, m_installer.get(), &CcAppWbaModuleInstaller::abort);
    FakeDownload* download = start();
    QVERIFY(download);
    const QString partial = writeInstaller(download, 0);
    download->setRunning(true);
    dialog.show();

    dialog.reject();
    QMessageBox* question = shownQuestion(dialog);
    QVERIFY(question);
    question->button(QMessageBox::No)->click();
    QTRY_VERIFY(!question->isVisible());
    QCOMPARE(m_running->count(), 1);
    QCOMPARE(download->commands().size(), 1);
    QVERIFY(!m_installer->isAborted());

    dialog.reject();
    question = shownQuestion(dialog);
    QVERIFY(question);
    question->button(QMessageBox::Yes)->click();
    QCOMPARE(download->commands(),
        QVector<AbstractDownloadCommand>({AbstractDownloadCommand::Start, AbstractDownloadCommand::Stop}));
    QCOMPARE(m_running->count(), 2);
    QCOMPARE(m_running->last().first().toBool(), false);
    QVERIFY(m_installer->isAborted());
    QVERIFY(!QFile::exists(partial));
    // The stopped download's own end is no news.
    download->setRunning(false);
    QTest::qWait(200);
    QCOMPARE(m_running->count(), 2);
    QVERIFY(lines(m_record).isEmpty());
}

void TestCcAppWbaModuleInstaller::testCancelWhileInstallerRuns()
{
    FakeDownload* download = start();
    QVERIFY(download);
    const QString installer = writeInstaller(download, 1, true);
    download->setRunning(true);
    download->setRunning(false);
    QTRY_COMPARE_WITH_TIMEOUT(lines(m_record).size(), 1, 30000);
    auto* launcher = m_installer->findChild<QtExeFileLauncher*>();
    QVERIFY(launcher);
    QSignalSpy launchEnd(launcher, &QtExeFileLauncher::finished);

    m_installer->abort();
    QCOMPARE(m_running->count(), 2);
    QCOMPARE(m_running->last().first().toBool(), false);
    QVERIFY(m_installer->isAborted());
    QVERIFY(!QFile::exists(installer));

    // The installer goes on and ends with a failure, which nobody hears of any more.
    QFile release(m_release);
    QVERIFY(release.open(QIODevice::WriteOnly));
    QTRY_COMPARE_WITH_TIMEOUT(launchEnd.count(), 1, 30000);
    QCOMPARE(lines(m_record).last(), QStringLiteral("ended"));
    QCOMPARE(m_running->count(), 2);
    QVERIFY(!m_installer->isLaunchFailed());
}

void TestCcAppWbaModuleInstaller::testCancelWhileWaitingForOtherInstaller()
{
    QVERIFY(QDir().mkpath(m_target));
    auto busy = AbstractProgramFolderLock::create(m_target);
    QVERIFY(busy && busy->tryLock());
    QSignalSpy waiting(m_installer.get(), &CcAppWbaModuleInstaller::waitingForOtherInstallation);
    FakeDownload* download = start();
    QVERIFY(download);
    const QString installer = writeInstaller(download, 0);
    download->setRunning(true);
    download->setRunning(false);
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.first().first().toBool(), true);

    m_installer->abort();
    QCOMPARE(m_running->count(), 2);
    QCOMPARE(m_running->last().first().toBool(), false);
    QVERIFY(!QFile::exists(installer));
    // Nothing is left to start it, not even a start that would fail for its missing file.
    QVERIFY(!m_installer->findChild<QtExeFileLauncher*>());
    // The other installer goes; the cancelled one is not started after it.
    busy.reset();
    QTest::qWait(2 * QtExeFileLauncher::kFolderPollMs + 500);
    QVERIFY(lines(m_record).isEmpty());
    QCOMPARE(m_running->count(), 2);
    QVERIFY(!m_installer->isLaunchFailed());
    QVERIFY(QDir(m_target).removeRecursively());
}

void TestCcAppWbaModuleInstaller::testUnusableLockFailsWithReason()
{
    // The program folder's lock file is a link: no installer can ever work there.
    QVERIFY(QDir().mkpath(m_target));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), m_target + QStringLiteral("/.install-lock")));
    QSignalSpy waiting(m_installer.get(), &CcAppWbaModuleInstaller::waitingForOtherInstallation);
    FakeDownload* download = start();
    QVERIFY(download);
    writeInstaller(download, 0);
    download->setRunning(true);
    download->setRunning(false);
    QCOMPARE(m_running->count(), 2);
    QVERIFY(m_installer->isLaunchFailed());
    QVERIFY2(m_installer->launchError().contains(QStringLiteral("its lock file is a link")),
        qPrintable(m_installer->launchError()));
    QCOMPARE(waiting.count(), 0);
    QVERIFY(lines(m_record).isEmpty());
    QVERIFY(QDir(m_target).removeRecursively());
}

QTEST_MAIN(TestCcAppWbaModuleInstaller)
#include "TestCcAppWbaModuleInstaller.moc"
