// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <csignal>
#include <memory>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/AbstractProgramFolderLock.h"
#include "platform/linux/ProgramFolderLockFlock.h"
#include "support/TavdeskProcessFixture.h"
#include "support/TestChildProcess.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/TestSigningCa.h"
#include "support/TestTlsCertificates.h"
#include "support/TestWait.h"

namespace
{
const QString kInstallerPath = QStringLiteral("/cef/cef_3.2704.1434.gec3e9ed_x64.exe");
constexpr int kWaitMs = 2 * TavdeskProcessFixture::kWaitMs;

/** The program's files of the build, without the engine library and its data files. */
const QStringList kProgramFiles {QStringLiteral("tavdesk"), QStringLiteral("libcefview.so"),
    QStringLiteral("libcorelink.so"), QStringLiteral("libfetchcore.so")};
const QStringList kEngineFiles {QStringLiteral("libcef.so"), QStringLiteral("icudtl.dat"), QStringLiteral("cef.pak"),
    QStringLiteral("locales/en-US.pak")};

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

/** The visible top-level windows titled with the product name: the progress dialog, then the main window. */
QStringList productWindows()
{
    return run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^Tavora$")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

/** One product window in a single look at them. */
bool hasOneWindow(const QStringList& windows)
{
    return windows.size() == 1;
}

QList<QByteArray> requestTargets(const TestHttpServer& server)
{
    QList<QByteArray> targets;
    const QList<TestHttpServer::Request> requests = server.requests();
    for (const TestHttpServer::Request& request : requests) {
        targets << request.target;
    }
    return targets;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

/**
 * The real tavdesk started from a program folder whose browser engine is missing, on an X server
 * of the test's own, in a scratch profile: it downloads the build's engine installer from a
 * loopback HTTPS server, runs it into its folder and goes on to show the web UI.
 */
class TestTavdeskEngineInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testEngineInstalledThenWebUiShown();
    void testDownloadFailureCancelledEndsQuietly();
    void testWaitsForOtherInstallation_data();
    void testWaitsForOtherInstallation();
    void testServiceKilledDuringInstall();
    void testProgramKilledDuringInstall();
    void testEndRequestedWhileABoxShows_data();
    void testEndRequestedWhileABoxShows();
    void testEndRequestedWhileCancelIsAsked();

private:
    QString programFolder() const;
    /** The pids of the engine installers now running into the program folder. */
    QList<qint64> installersRunning() const;
    /** Waits until the engine is complete in the program folder and the page loaded; no stray files. */
    void verifyInstalledAndShown();
    /** Serves the file as the engine installer; held until releaseHeld() when hold is set. */
    void serveInstaller(const QString& installer, bool hold = false);
    /** Waits for the program's end while this thread's servers answer it. */
    bool waitForEnd();
    /** Signs the build's installer with a test CA that a task service started now trusts, and serves it. */
    std::unique_ptr<TestChildProcess> startTaskwardenWithSignedInstaller(bool holdDownload = false);
    /** The connections the task service of that pid has not yet taken from its socket. */
    static int connectionsWaitingForService(qint64 service);

    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<TestHttpServer> m_webUi;
    std::unique_ptr<TestDownloadServer> m_downloads;
    std::unique_ptr<QTemporaryDir> m_sockets;
};

void TestTavdeskEngineInstall::initTestCase()
{
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
}

void TestTavdeskEngineInstall::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    QVERIFY(QDir().mkpath(programFolder()));
    for (const QString& file : kProgramFiles) {
        QVERIFY(QFile::copy(QStringLiteral(TAV_BIN_DIR "/") + file, programFolder() + QLatin1Char('/') + file));
    }
    m_tavdesk->setProgram(programFolder() + QStringLiteral("/tavdesk"));
    m_webUi = std::make_unique<TestHttpServer>();
    QVERIFY(m_webUi->start());
    m_webUi->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><h1>Places to eat</h1><script>\n"
        "window.onload = function () {\n"
        "  var beacon = new XMLHttpRequest(); beacon.open('GET', '/loaded'); beacon.send();\n"
        "};\n"
        "</script></body></html>");
    m_webUi->setPage(QStringLiteral("/loaded"), "ok");
    m_downloads = std::make_unique<TestDownloadServer>();
    m_downloads->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    QVERIFY(m_downloads->start());

    QSettings& settings = m_tavdesk->settings();
    settings.setValue(QStringLiteral("webUiUrl"), m_webUi->url(QStringLiteral("/desktop_init/")).toString());
    const QString loopback = QStringLiteral("127.0.0.1:%1").arg(m_downloads->serverPort());
    settings.setValue(QStringLiteral("downloadHost"), loopback);
    settings.setValue(QStringLiteral("serviceHost"), loopback);
    settings.setValue(QStringLiteral("testCaCertificates"), m_certificates->caFile());
}

void TestTavdeskEngineInstall::cleanup()
{
    m_tavdesk.reset();
    m_downloads.reset();
    m_webUi.reset();
    m_sockets.reset();
}

QString TestTavdeskEngineInstall::programFolder() const
{
    return m_tavdesk->profile().root() + QStringLiteral("/Program Files/Tavora");
}

QList<qint64> TestTavdeskEngineInstall::installersRunning() const
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid) {
            continue;
        }
        const QList<QByteArray> arguments = contents(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0');
        if (!arguments.contains("/SUPPRESSMSGBOXES")) {
            continue;
        }
        // The task service hands an installer the folder it opened, named by the descriptor the
        // installer inherited: that descriptor leads to the folder.
        const QByteArray handedPrefix = "/proc/self/fd/";
        const bool namesProgramFolder
            = std::any_of(arguments.cbegin(), arguments.cend(), [&](const QByteArray& argument) {
                  const QByteArray folder = argument.startsWith("/DIR=") ? argument.mid(5) : argument;
                  if (!folder.startsWith(handedPrefix)) {
                      return folder == programFolder().toUtf8();
                  }
                  const QString link = QStringLiteral("/proc/%1/fd/%2")
                                           .arg(pid)
                                           .arg(QString::fromLatin1(folder.mid(handedPrefix.size())));
                  return QFileInfo(link).symLinkTarget() == QFileInfo(programFolder()).canonicalFilePath();
              });
        if (namesProgramFolder) {
            pids << pid;
        }
    }
    return pids;
}

void TestTavdeskEngineInstall::serveInstaller(const QString& installer, bool hold)
{
    TestDownloadServer::Response answer;
    answer.hold = hold;
    answer.body = contents(installer);
    QVERIFY(!answer.body.isEmpty());
    m_downloads->setResponse(kInstallerPath, answer);
}

void TestTavdeskEngineInstall::verifyInstalledAndShown()
{
    for (const QString& file : kEngineFiles) {
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(programFolder() + QLatin1Char('/') + file), qPrintable(file), kWaitMs);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(requestTargets(*m_webUi).contains("/loaded"),
        qPrintable(m_tavdesk->errorOutput() + QString::fromLatin1(requestTargets(*m_webUi).join(' '))), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(installersRunning().isEmpty(), kWaitMs);
    // Neither a half-written file of one install nor the downloaded installer stayed behind.
    QStringList files = QDir(programFolder()).entryList(QDir::Files | QDir::Hidden);
    files += QDir(programFolder() + QStringLiteral("/locales")).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(files.filter(QStringLiteral(".installing")).isEmpty(), qPrintable(files.join(u' ')));
    const QDir privateTemp(m_tavdesk->profile().privateTempDir());
    QVERIFY2(privateTemp.entryList(QDir::Files).isEmpty(), qPrintable(privateTemp.entryList().join(u' ')));
    QVERIFY2(!m_tavdesk->errorOutput().contains(QLatin1String("App has failed to initialize")),
        qPrintable(m_tavdesk->errorOutput()));

    QVERIFY(TavdeskProcessFixture::sendShutdown(m_tavdesk->process().processId()));
    QVERIFY(waitForEnd());
    QCOMPARE(m_tavdesk->process().exitCode(), 0);
}

bool TestTavdeskEngineInstall::waitForEnd()
{
    QProcess& process = m_tavdesk->process();
    const QDeadlineTimer deadline(kWaitMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
}

void TestTavdeskEngineInstall::testEngineInstalledThenWebUiShown()
{
    TestDownloadServer::Response installer;
    installer.body = contents(QStringLiteral(TAV_ENGINE_INSTALLER));
    QVERIFY(!installer.body.isEmpty());
    // Held until the dialog was seen, so that it stays long enough to be looked at.
    installer.hold = true;
    m_downloads->setResponse(kInstallerPath, installer);
    QVERIFY(m_tavdesk->start());

    QTRY_COMPARE_WITH_TIMEOUT(m_downloads->heldCount(), 1, kWaitMs);
    const auto shown = TestWait::forSnapshot(productWindows, &hasOneWindow, kWaitMs);
    QVERIFY2(shown.satisfied, qPrintable(shown.value.join(u' ')));
    const QString dialog = shown.value.first();
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACTS_DIR));
    const QString shot = QStringLiteral(TAV_TEST_ARTIFACTS_DIR "/tavdesk-engine-installer-dialog.png");
    QFile::remove(shot);
    run(QStringLiteral("import"), {QStringLiteral("-window"), dialog, shot});
    QCOMPARE(QImage(shot).size(), QSize(344, 147));
    QVERIFY(m_webUi->requests().isEmpty());

    m_downloads->releaseHeld();
    // The engine is in the program folder, bound, and the main window shows the page.
    for (const QString& file : kEngineFiles) {
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(programFolder() + QLatin1Char('/') + file), qPrintable(file), kWaitMs);
    }
    const auto replaced = TestWait::forSnapshot(
        productWindows, [&](const QStringList& windows) { return hasOneWindow(windows) && windows.first() != dialog; },
        kWaitMs);
    QVERIFY2(replaced.satisfied, qPrintable(dialog + QStringLiteral(" then ") + replaced.value.join(u' ')));
    QTRY_VERIFY2_WITH_TIMEOUT(
        requestTargets(*m_webUi).contains("/loaded"), requestTargets(*m_webUi).join(' ').constData(), kWaitMs);
    // The downloaded installer went with the end of the installation.
    const QDir privateTemp(m_tavdesk->profile().privateTempDir());
    QVERIFY(privateTemp.exists());
    QVERIFY2(privateTemp.entryList(QDir::Files).isEmpty(), qPrintable(privateTemp.entryList().join(u' ')));

    QVERIFY(TavdeskProcessFixture::sendShutdown(m_tavdesk->process().processId()));
    QVERIFY(waitForEnd());
    QCOMPARE(m_tavdesk->process().exitCode(), 0);
    QVERIFY(!m_tavdesk->errorOutput().contains(QLatin1String("TAVDESK_MESSAGE_BOX")));
}

void TestTavdeskEngineInstall::testDownloadFailureCancelledEndsQuietly()
{
    TestDownloadServer::Response missing;
    missing.status = 404;
    missing.body = "not here";
    m_downloads->setResponse(kInstallerPath, missing);
    QVERIFY(m_tavdesk->start());
    // The test's message boxes close as a user's Cancel does. The run-state reports go to this
    // thread's server too, so its event loop runs while the program ends.
    QVERIFY(waitForEnd());
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(errors.contains(QLatin1String("TAVDESK_MESSAGE_BOX\tConnection error\t3\t"
                                           "Please check your internet connection and try again.\n")),
        qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("App has failed to initialize")), qPrintable(errors));
    QCOMPARE(errors.count(QLatin1String("TAVDESK_MESSAGE_BOX")), 1);
    QCOMPARE(m_tavdesk->process().exitCode(), 1);
    QVERIFY(!QFile::exists(programFolder() + QStringLiteral("/libcef.so")));
    QVERIFY(m_webUi->requests().isEmpty());
}

int TestTavdeskEngineInstall::connectionsWaitingForService(qint64 service)
{
    // A listening socket's receive queue is the number of connections not yet accepted. The
    // service binds its socket under a name of its own before it moves it into place: it is
    // found by its owner.
    const QString owner = QStringLiteral("pid=%1,").arg(service);
    const QStringList lines = run(QStringLiteral("ss"), {QStringLiteral("-xlnpH")}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 3 && fields.at(1) == QLatin1String("LISTEN") && line.contains(owner)) {
            return fields.at(2).toInt();
        }
    }
    return -1;
}

std::unique_ptr<TestChildProcess> TestTavdeskEngineInstall::startTaskwardenWithSignedInstaller(bool holdDownload)
{
    // The maker's signature of a test CA, which the service is told to trust.
    const QString root = m_tavdesk->profile().root();
    TestSigningCa ca(root + QStringLiteral("/ca"));
    if (!ca.isValid()) {
        return nullptr;
    }
    const TestSigningCa::Signer maker = ca.issue(QStringLiteral("Brenmark Ltd."), 2);
    const QString machine = root + QStringLiteral("/machine.conf");
    const QString installer = root + QStringLiteral("/signed.exe");
    if (!ca.writeMachineSettings(machine) || !ca.sign(QStringLiteral(TAV_ENGINE_INSTALLER), installer, {maker})) {
        return nullptr;
    }
    serveInstaller(installer, holdDownload);
    // A socket path must stay short, and the profile's name is long.
    m_sockets = std::make_unique<QTemporaryDir>(TestFiles::socketFolderTemplate());
    if (!m_sockets->isValid()) {
        return nullptr;
    }
    const QString runDir = m_sockets->filePath(QStringLiteral("run"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    environment.insert(QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), machine);
    auto taskwarden
        = std::make_unique<TestChildProcess>(QStringLiteral(TAV_BIN_DIR "/taskwarden"), QStringList(), environment);
    const QDeadlineTimer deadline(kWaitMs);
    while (!taskwarden->errorOutput().contains(QStringLiteral("serving on")) && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), machine);
    return taskwarden;
}

void TestTavdeskEngineInstall::testWaitsForOtherInstallation_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("endedWhileWaiting");

    QTest::addRow("through the service") << true << false;
    QTest::addRow("directly") << false << false;
    // Log-out or a service stop while the dialog waits.
    QTest::addRow("ended by the system while waiting") << false << true;
}

void TestTavdeskEngineInstall::testWaitsForOtherInstallation()
{
    QFETCH(bool, service);
    QFETCH(bool, endedWhileWaiting);
    std::unique_ptr<TestChildProcess> taskwarden;
    if (service) {
        taskwarden = startTaskwardenWithSignedInstaller();
        QVERIFY(taskwarden && taskwarden->isRunning());
    } else {
        serveInstaller(QStringLiteral(TAV_ENGINE_INSTALLER));
    }
    // Another installer works in the folder (one that hangs, for all the program knows).
    auto busy = AbstractProgramFolderLock::create(programFolder());
    QVERIFY(busy && busy->tryLock());
    QVERIFY(m_tavdesk->start());

    // Nothing is started, queued or run beside the other one; the dialog says that it waits.
    const auto windows = TestWait::forSnapshot(productWindows, &hasOneWindow, kWaitMs);
    QVERIFY2(windows.satisfied, qPrintable(windows.value.join(u' ')));
    QTRY_VERIFY_WITH_TIMEOUT(m_downloads->requestTargets().contains(kInstallerPath.toLatin1()), kWaitMs);
    QTest::qWait(3000);
    QCOMPARE(installersRunning(), QList<qint64>());
    if (service) {
        QVERIFY2(!taskwarden->errorOutput().contains(QStringLiteral("task create_process")),
            qPrintable(taskwarden->errorOutput()));
    }
    QVERIFY2(m_tavdesk->errorOutput().contains(QStringLiteral("Waiting for another installer in ") + programFolder()),
        qPrintable(m_tavdesk->errorOutput()));
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACTS_DIR));
    const QString shot = QStringLiteral(TAV_TEST_ARTIFACTS_DIR "/tavdesk-engine-installer-waiting.png");
    QFile::remove(shot);
    run(QStringLiteral("import"), {QStringLiteral("-window"), windows.value.first(), shot});
    QVERIFY(m_webUi->requests().isEmpty());
    if (endedWhileWaiting) {
        // Promptly and cleanly: no failure is reported, and nothing is started on the way out.
        m_tavdesk->process().terminate();
        QVERIFY(waitForEnd());
        QCOMPARE(m_tavdesk->process().exitCode(), 0);
        QVERIFY2(!m_tavdesk->errorOutput().contains(QLatin1String("TAVDESK_MESSAGE_BOX")),
            qPrintable(m_tavdesk->errorOutput()));
        busy.reset();
        QTest::qWait(2000);
        QCOMPARE(installersRunning(), QList<qint64>());
        return;
    }

    // Once the other one has gone, the engine is installed and the page shown, with no error.
    busy.reset();
    verifyInstalledAndShown();
}

void TestTavdeskEngineInstall::testServiceKilledDuringInstall()
{
    auto taskwarden = startTaskwardenWithSignedInstaller(true);
    QVERIFY(taskwarden && taskwarden->isRunning());
    QVERIFY(m_tavdesk->start());
    QTRY_COMPARE_WITH_TIMEOUT(m_downloads->heldCount(), 1, kWaitMs);
    // The service takes the task only once the folder is busy, so that its installer stays while
    // the service goes: the program looked at the folder before it connected.
    const auto service = static_cast<pid_t>(taskwarden->process().processId());
    QCOMPARE(::kill(service, SIGSTOP), 0);
    m_downloads->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(connectionsWaitingForService(service), 1, kWaitMs);
    auto busy = AbstractProgramFolderLock::create(programFolder());
    QVERIFY(busy && busy->tryLock());
    QCOMPARE(::kill(service, SIGCONT), 0);
    const auto started = TestWait::forSnapshot(
        [this]() { return installersRunning(); }, [](const QList<qint64>& pids) { return pids.size() == 1; }, kWaitMs);
    QCOMPARE(started.value.size(), 1);
    const QList<qint64> serviceCopy = started.value;
    taskwarden->kill();

    // The service's copy lives on, as under the service manager; the program's own copy waits for it.
    QTest::qWait(3000);
    QCOMPARE(installersRunning(), serviceCopy);
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_tavdesk->errorOutput().contains(QStringLiteral("Waiting for another installer in ") + programFolder()),
        qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    busy.reset();
    verifyInstalledAndShown();
}

void TestTavdeskEngineInstall::testProgramKilledDuringInstall()
{
    serveInstaller(QStringLiteral(TAV_ENGINE_INSTALLER));
    auto busy = AbstractProgramFolderLock::create(programFolder());
    QVERIFY(busy && busy->tryLock());
    QVERIFY(m_tavdesk->start());
    // Killed while its installer waits for the other one: it leaves nothing that starts later.
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_tavdesk->errorOutput().contains(QStringLiteral("Waiting for another installer in ") + programFolder()),
        qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    m_tavdesk->process().kill();
    QVERIFY(m_tavdesk->process().waitForFinished(kWaitMs));
    busy.reset();
    QTest::qWait(2000);
    QCOMPARE(installersRunning(), QList<qint64>());
    QVERIFY(!QFile::exists(programFolder() + QStringLiteral("/libcef.so")));

    // The next start finds no engine and installs it; what the killed one downloaded goes.
    QVERIFY(m_tavdesk->start());
    verifyInstalledAndShown();
    QCOMPARE(m_downloads->requestTargets().count(kInstallerPath.toLatin1()), 2);
}

void TestTavdeskEngineInstall::testEndRequestedWhileABoxShows_data()
{
    QTest::addColumn<bool>("lockUnusable");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("box");

    const QString engineError
        = QStringLiteral("TAVDESK_MESSAGE_BOX\tTavora\t3\tThe browser engine cannot be installed: ");
    const QString connectionError = QStringLiteral("TAVDESK_MESSAGE_BOX\tConnection error\t3\t");
    QTest::addRow("engine error box, SIGTERM: log-out, service stop") << true << int(SIGTERM) << engineError;
    QTest::addRow("engine error box, SIGINT: Ctrl+C") << true << int(SIGINT) << engineError;
    QTest::addRow("engine error box, SIGHUP: the terminal closed") << true << int(SIGHUP) << engineError;
    QTest::addRow("connection error box, SIGTERM") << false << int(SIGTERM) << connectionError;
}

void TestTavdeskEngineInstall::testEndRequestedWhileABoxShows()
{
    QFETCH(bool, lockUnusable);
    QFETCH(int, signal);
    QFETCH(QString, box);

    if (lockUnusable) {
        // The engine is downloaded, but its folder's lock is a link: nothing can install it.
        serveInstaller(QStringLiteral(TAV_ENGINE_INSTALLER));
        const QString elsewhere = m_tavdesk->profile().root() + QStringLiteral("/elsewhere");
        QVERIFY(QFile(elsewhere).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(elsewhere,
            programFolder() + QLatin1Char('/') + QString::fromLatin1(ProgramFolderLockFlock::kLockFileName)));
    } else {
        TestDownloadServer::Response missing;
        missing.status = 404;
        m_downloads->setResponse(kInstallerPath, missing);
    }
    // The boxes stay until someone closes them; here that is the system.
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"), QStringLiteral("open"));
    QVERIFY(m_tavdesk->start());
    QTRY_VERIFY2_WITH_TIMEOUT(m_tavdesk->errorOutput().contains(box), qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    QCOMPARE(::kill(static_cast<pid_t>(m_tavdesk->process().processId()), signal), 0);

    // The box goes, no other one follows it, and the program ends: its start failed.
    QVERIFY2(waitForEnd(), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(m_tavdesk->process().exitCode(), 1);
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(errors.count(QLatin1String("TAVDESK_MESSAGE_BOX")) == 1, qPrintable(errors));
    QVERIFY(!QFile::exists(programFolder() + QStringLiteral("/libcef.so")));
}

void TestTavdeskEngineInstall::testEndRequestedWhileCancelIsAsked()
{
    serveInstaller(QStringLiteral(TAV_ENGINE_INSTALLER), true);
    QVERIFY(m_tavdesk->start());
    QTRY_COMPARE_WITH_TIMEOUT(m_downloads->heldCount(), 1, kWaitMs);
    const auto shown = TestWait::forSnapshot(productWindows, &hasOneWindow, kWaitMs);
    QVERIFY2(shown.satisfied, qPrintable(shown.value.join(u' ')));
    // The user pressed Cancel, and the question whether to give up waits for an answer.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("--window"), shown.value.first(), QStringLiteral("Escape")});
    const auto asked = TestWait::forSnapshot(
        productWindows, [](const QStringList& windows) { return windows.size() == 2; }, kWaitMs);
    QVERIFY2(asked.satisfied, qPrintable(asked.value.join(u' ')));

    // Log-out: the program ends in order, as nobody gave up the installation.
    QCOMPARE(::kill(static_cast<pid_t>(m_tavdesk->process().processId()), SIGTERM), 0);
    QVERIFY2(waitForEnd(), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(m_tavdesk->process().exitCode(), 0);
    QVERIFY2(
        !m_tavdesk->errorOutput().contains(QLatin1String("TAVDESK_MESSAGE_BOX")), qPrintable(m_tavdesk->errorOutput()));
    m_downloads->releaseHeld();
}

QTEST_GUILESS_MAIN(TestTavdeskEngineInstall)
#include "TestTavdeskEngineInstall.moc"
