// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "platform/AbstractProgramFolderLock.h"
#include "support/TavdeskProcessFixture.h"
#include "support/TestChildProcess.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/TestServiceSettings.h"
#include "support/TestSigningCa.h"
#include "support/TestTlsCertificates.h"
#include "support/TestWait.h"

namespace
{
const QString kCheckPath = QStringLiteral("/desktop_init/up");
const QString kInstallerPath = QStringLiteral("/downloads/tavora-setup-0.1.0.30.run");
const QString kReplacedFile = QStringLiteral("replaced.txt");
const QString kUpdatesFolder = QStringLiteral("526B319D-117D-48CD-96F0-CDC9479C66CD");
const QString kStageFourFailure = QStringLiteral("Update of Tavora failed at stage 4");
const QString kPagePath = QStringLiteral("/desktop_init/");
// The program's schedule, shortened from its minute: test builds of the program take this from
// the environment, and the checks themselves, their order and everything after them stay as they
// are. (A build without the program's test seams waits out the minute.)
const QString kCheckIntervalMs = QStringLiteral("1000");
// Bound for the first scheduled check and the download, the install and the restart after it;
// generous enough for the whole minute of a build without test seams.
constexpr int kUpdateWaitMs = 180000;
constexpr int kWaitMs = 30000;
// The exit status taskwarden ends with when it asks for its restart, as under a service manager.
constexpr int kTaskwardenRestartStatus = 75;

// The test's update installer as a shell script, as self-extracting Linux installers are: the
// same command line and the same work as the program's.
const QByteArray kScriptInstaller = R"(#!/bin/sh
marker= program= clean= rest=
while [ $# -gt 0 ]; do
    case "$1" in
        --marker) marker=$2; shift 2 ;;
        --program) program=$2; shift 2 ;;
        --clean) clean=$2; shift 2 ;;
        *) rest="$rest $1"; shift ;;
    esac
done
[ -n "$marker" ] && [ -n "$program" ] || exit 2
echo "installed$rest" >> "$marker"
echo new > "$program/replaced.txt.new" && mv "$program/replaced.txt.new" "$program/replaced.txt" || exit 4
if [ -f "$program/taskwarden" ]; then
    cp -p "$program/taskwarden" "$program/taskwarden.new" && mv "$program/taskwarden.new" "$program/taskwarden" || exit 4
fi
[ -z "$clean" ] || rm -f "$clean"/*
exit 0
)";

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to)) {
        return false;
    }
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) {
                return false;
            }
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

/** Whether the installer's marker shows each run ending before the next began. */
bool runsOneAfterAnother(const QByteArray& marker)
{
    const QList<QByteArray> lines = marker.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).startsWith(i % 2 == 0 ? "begin " : "installed")) {
            return false;
        }
    }
    return true;
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
} // namespace

/**
 * Self-update of the real programs on an X server of the test's own: tavdesk in a scratch profile,
 * run from a copy of the program folder, checks a loopback HTTPS update service, downloads the
 * installer the project's tool signed, and has a running taskwarden install it, then starts again.
 */
class TestTavdeskUpdates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testScheduledUpdateInstallsAndRestarts_data();
    void testScheduledUpdateInstallsAndRestarts();
    void testChangedInstallerIsRefusedAndRetriedOnce();
    void testSecondInstallNeverBesideFirst_data();
    void testSecondInstallNeverBesideFirst();
    void testInstallOfKilledServiceCountsAsItEnded();
    void testRetryAtStartNeverHoldsTheProgram_data();
    void testRetryAtStartNeverHoldsTheProgram();

private:
    /** Starts tavdesk hidden, as after a start at log-on: an update restarts it without waiting for the user. */
    void startTavdesk();
    /** Starts the task service and waits until it serves; none when it did not come up. */
    std::unique_ptr<TestChildProcess> startTaskwarden();
    /** Signs the installer (the test's own program unless given) and has the service offer it, to be started with
     * parameters. */
    void offerInstaller(
        const QStringList& parameters, const QString& installer = QStringLiteral(TAV_TEST_UPDATE_INSTALLER));
    /** The folder tavdesk downloads its installers into. */
    QString downloadsDir() const;
    /** Ends tavdesk as the system would at log-off, and expects a clean exit. */
    void stopTavdesk();
    /** The copies of tavdesk started from the program folder other than the one the test started. */
    QList<qint64> restartedTavdesks(qint64 startedPid) const;
    /** The installer tavdesk downloaded and kept, or an empty path. */
    QString downloadedInstaller() const;
    QString signedInstaller() const;
    /** How often a start asked for the web UI page; what the page asks for after it (its icon) may
     * come after the program has gone, and does not count. */
    int pageRequests() const;
    quint32 updateFlags() const;
    QString programDir() const;

    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The service's socket folder: a socket path must stay short, and m_dir's name is long.
    std::unique_ptr<QTemporaryDir> m_sockets;
    std::unique_ptr<TestSigningCa> m_ca;
    TestSigningCa::Signer m_signer;
    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<TestHttpServer> m_webUi;
    std::unique_ptr<TestDownloadServer> m_service;
    QList<qint64> m_strays;
};

void TestTavdeskUpdates::initTestCase()
{
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
}

void TestTavdeskUpdates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_sockets = std::make_unique<QTemporaryDir>(TestFiles::socketFolderTemplate());
    QVERIFY(m_sockets->isValid());
    m_ca = std::make_unique<TestSigningCa>(m_dir->filePath(QStringLiteral("ca")));
    QVERIFY(m_ca->isValid());
    m_signer = m_ca->issue(QStringLiteral("Brenmark Ltd."), 2);
    QVERIFY(!m_signer.certificate.isEmpty());
    QVERIFY(m_ca->writeMachineSettings(m_dir->filePath(QStringLiteral("machine.conf"))));
    QVERIFY(copyFolder(QStringLiteral(TAV_BIN_DIR), programDir()));
    QFile replaced(QDir(programDir()).filePath(kReplacedFile));
    QVERIFY(replaced.open(QIODevice::WriteOnly));
    replaced.write("old\n");
    replaced.close();

    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    m_tavdesk->setProgram(QDir(programDir()).filePath(QStringLiteral("tavdesk")));
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_sockets->filePath(QStringLiteral("run")));
    m_tavdesk->setEnvironmentValue(
        QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), m_dir->filePath(QStringLiteral("machine.conf")));
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_TEST_UPDATE_CHECK_INTERVAL_MS"), kCheckIntervalMs);
    m_webUi = std::make_unique<TestHttpServer>();
    QVERIFY(m_webUi->start());
    m_webUi->setPage(kPagePath, "<html><body><h1>Places to eat</h1></body></html>");
    m_service = std::make_unique<TestDownloadServer>();
    m_service->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    QVERIFY(m_service->start());

    QSettings& settings = m_tavdesk->settings();
    setTestService(settings, m_service->serverPort(), m_certificates->caFile());
    settings.setValue(QStringLiteral("webUiUrl"), m_webUi->url(kPagePath).toString());
    // Not a first run: no run-state reports to the service.
    settings.setValue(QStringLiteral("uuid"), QStringLiteral("{5b3b6c9e-3f43-4d5e-9a35-7f0e1c2d4b61}"));
}

void TestTavdeskUpdates::cleanup()
{
    for (const qint64 pid : qAsConst(m_strays)) {
        if (processExists(pid)) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }
    m_strays.clear();
    m_service.reset();
    m_webUi.reset();
    m_tavdesk.reset();
    m_ca.reset();
    m_sockets.reset();
    m_dir.reset();
}

QString TestTavdeskUpdates::programDir() const
{
    return m_dir->filePath(QStringLiteral("program"));
}

void TestTavdeskUpdates::startTavdesk()
{
    QVERIFY(m_tavdesk->start({QStringLiteral("--hidden")}));
}

std::unique_ptr<TestChildProcess> TestTavdeskUpdates::startTaskwarden()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_sockets->filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), m_dir->filePath(QStringLiteral("machine.conf")));
    env.insert(QStringLiteral("TASKWARDEN_RESTART_EXIT_STATUS"), QString::number(kTaskwardenRestartStatus));
    auto taskwarden = std::make_unique<TestChildProcess>(
        QDir(programDir()).filePath(QStringLiteral("taskwarden")), QStringList(), env);
    // It says so once it listens; a socket file alone may still be the one a killed service left.
    if (!TestWait::until([&]() { return taskwarden->errorOutput().contains(QStringLiteral("serving on")); }, kWaitMs)) {
        qWarning("taskwarden did not start serving: %s", qPrintable(taskwarden->errorOutput()));
        return nullptr;
    }
    return taskwarden;
}

void TestTavdeskUpdates::offerInstaller(const QStringList& parameters, const QString& installer)
{
    QVERIFY(m_ca->sign(installer, signedInstaller(), {m_signer}));
    TestDownloadServer::Response check;
    check.body = QJsonDocument(QJsonObject {{QStringLiteral("version"), QStringLiteral("0.1.0.30")},
                                   {QStringLiteral("downloadURL"), m_service->url(kInstallerPath).toString()},
                                   {QStringLiteral("installParameters"), parameters.join(QLatin1Char(' '))}})
                     .toJson(QJsonDocument::Compact);
    m_service->setResponse(kCheckPath, check);
    TestDownloadServer::Response download;
    download.body = readFile(signedInstaller());
    m_service->setResponse(kInstallerPath, download);
}

QString TestTavdeskUpdates::signedInstaller() const
{
    return m_dir->filePath(QStringLiteral("setup-signed"));
}

int TestTavdeskUpdates::pageRequests() const
{
    const QList<TestHttpServer::Request> requests = m_webUi->requests();
    return static_cast<int>(std::count_if(requests.cbegin(), requests.cend(),
        [](const TestHttpServer::Request& request) { return request.target.startsWith(kPagePath.toLatin1()); }));
}

QString TestTavdeskUpdates::downloadsDir() const
{
    return QStringLiteral("%1/%2/Tavora").arg(m_tavdesk->profile().privateTempDir(), kUpdatesFolder);
}

void TestTavdeskUpdates::stopTavdesk()
{
    QProcess& tavdesk = m_tavdesk->process();
    tavdesk.terminate();
    QVERIFY(tavdesk.waitForFinished(kWaitMs));
    QVERIFY2(tavdesk.exitStatus() == QProcess::NormalExit && tavdesk.exitCode() == 0,
        qPrintable(QStringLiteral("%1 %2: %3")
                       .arg(tavdesk.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code")
                                                                         : QStringLiteral("crashed, signal"),
                           QString::number(tavdesk.exitCode()), m_tavdesk->errorOutput())));
}

QList<qint64> TestTavdeskUpdates::restartedTavdesks(qint64 startedPid) const
{
    QList<qint64> pids;
    const QString program = QFileInfo(QDir(programDir()).filePath(QStringLiteral("tavdesk"))).canonicalFilePath();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && pid != startedPid
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program) {
            pids << pid;
        }
    }
    return pids;
}

QString TestTavdeskUpdates::downloadedInstaller() const
{
    QDirIterator it(m_tavdesk->profile().privateTempDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(kUpdatesFolder + QStringLiteral("/Tavora/"))) {
            return path;
        }
    }
    return {};
}

quint32 TestTavdeskUpdates::updateFlags() const
{
    quint32 flags = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("flags"));
        db.setDatabaseName(m_tavdesk->profile().dataHome() + QStringLiteral("/Brenmark/Tavora/db.sqlite"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT Flags FROM Updates WHERE ModuleName = 'Tavora'")) && query.next()) {
                flags = query.value(0).toUInt();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("flags"));
    return flags;
}

void TestTavdeskUpdates::testScheduledUpdateInstallsAndRestarts_data()
{
    QTest::addColumn<bool>("script");

    QTest::addRow("program") << false;
    QTest::addRow("shell script") << true;
}

void TestTavdeskUpdates::testScheduledUpdateInstallsAndRestarts()
{
    QFETCH(bool, script);

    QString installer = QStringLiteral(TAV_TEST_UPDATE_INSTALLER);
    if (script) {
        installer = m_dir->filePath(QStringLiteral("setup.sh"));
        QFile file(installer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kScriptInstaller);
        file.close();
    }
    const QString marker = m_dir->filePath(QStringLiteral("installed"));
    offerInstaller({QStringLiteral("--marker"), marker, QStringLiteral("--program"), programDir(),
                       QStringLiteral("--clean"), downloadsDir(), QStringLiteral("--silent")},
        installer);

    auto taskwarden = startTaskwarden();
    QVERIFY(taskwarden);
    QVERIFY(taskwarden->isRunning());
    startTavdesk();

    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(marker), qPrintable(m_tavdesk->errorOutput()), kUpdateWaitMs);
    QCOMPARE(readFile(marker), QByteArray("installed --silent\n"));
    // The installer notes its run before it replaces the file.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(QDir(programDir()).filePath(kReplacedFile)), QByteArray("new\n"), kWaitMs);
    // The check was the scheduled one, with the common query.
    bool checked = false;
    for (const QByteArray& target : m_service->requestTargets()) {
        checked = checked
            || (target.startsWith(kCheckPath.toLatin1() + "?os=") && target.endsWith("&initiator=1&initiatorId=0"));
    }
    QVERIFY(checked);

    // The task service restarts itself after an update; tavdesk quits and starts again, hidden.
    QCOMPARE(taskwarden->waitForExit(kWaitMs), kTaskwardenRestartStatus);
    const qint64 firstPid = m_tavdesk->process().processId();
    QVERIFY(m_tavdesk->process().waitForFinished(kWaitMs));
    QCOMPARE(m_tavdesk->process().exitCode(), 0);
    const auto restarted = TestWait::forSnapshot([&]() { return restartedTavdesks(firstPid); },
        [](const QList<qint64>& pids) { return !pids.isEmpty(); }, kWaitMs);
    QVERIFY(restarted.satisfied);
    m_strays = restarted.value;
    const QByteArray commandLine = readFile(QStringLiteral("/proc/%1/cmdline").arg(m_strays.first()));
    QVERIFY2(commandLine.split('\0').contains("--hidden"), commandLine.constData());
    ::kill(static_cast<pid_t>(m_strays.first()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(m_strays.first()), kWaitMs);
    // The installer removed itself: the new start had nothing to install again.
    QCOMPARE(readFile(marker), QByteArray("installed --silent\n"));
}

void TestTavdeskUpdates::testChangedInstallerIsRefusedAndRetriedOnce()
{
    // First run: the signed installer is downloaded, but fails; the install is marked for a retry.
    const QString marker = m_dir->filePath(QStringLiteral("installed"));
    const QString failFile = m_dir->filePath(QStringLiteral("fail"));
    QFile fail(failFile);
    QVERIFY(fail.open(QIODevice::WriteOnly));
    fail.close();
    offerInstaller({QStringLiteral("--marker"), marker, QStringLiteral("--program"), programDir(),
        QStringLiteral("--fail-if"), failFile, QStringLiteral("--silent")});

    auto taskwarden = startTaskwarden();
    QVERIFY(taskwarden);
    startTavdesk();
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_tavdesk->errorOutput().contains(kStageFourFailure), qPrintable(m_tavdesk->errorOutput()), kUpdateWaitMs);
    // Ended once its start is through, as a check a minute after the start always found it.
    QTRY_VERIFY_WITH_TIMEOUT(pageRequests() >= 1, kWaitMs);
    stopTavdesk();
    QCOMPARE(updateFlags(), 1u);
    taskwarden->terminate();

    // Between the runs one byte of the kept installer changes.
    const QString kept = downloadedInstaller();
    QVERIFY2(!kept.isEmpty(), qPrintable(m_tavdesk->profile().privateTempDir()));
    QByteArray changed = readFile(kept);
    QCOMPARE(changed, readFile(signedInstaller()));
    const int at = changed.size() / 2;
    changed[at] = static_cast<char>(changed.at(at) ^ 0x01);
    QFile keptFile(kept);
    QVERIFY(keptFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    keptFile.write(changed);
    keptFile.close();
    QVERIFY(QFile::remove(failFile));

    // Second run: the install is retried once at the start, without the task service, and refused.
    startTavdesk();
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_tavdesk->errorOutput().contains(kStageFourFailure + QStringLiteral(": Signature check failure.")),
        qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    // The start goes on after the retry, up to the page.
    QTRY_VERIFY_WITH_TIMEOUT(pageRequests() >= 2, kWaitMs);
    stopTavdesk();
    QCOMPARE(m_tavdesk->errorOutput().count(kStageFourFailure), 1);
    QVERIFY(!QFileInfo::exists(marker));
    QCOMPARE(readFile(QDir(programDir()).filePath(kReplacedFile)), QByteArray("old\n"));
    QCOMPARE(updateFlags(), 0u);

    // Third run: nothing is retried any more.
    startTavdesk();
    QTRY_VERIFY_WITH_TIMEOUT(pageRequests() >= 3, kWaitMs);
    stopTavdesk();
    QVERIFY2(!m_tavdesk->errorOutput().contains(kStageFourFailure), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(!QFileInfo::exists(marker));
}

void TestTavdeskUpdates::testSecondInstallNeverBesideFirst_data()
{
    QTest::addColumn<QString>("interruption");

    QTest::addRow("tavdesk killed") << QStringLiteral("kill tavdesk");
    QTest::addRow("tavdesk ended at log-out") << QStringLiteral("end tavdesk");
    QTest::addRow("taskwarden killed") << QStringLiteral("kill taskwarden");
}

void TestTavdeskUpdates::testSecondInstallNeverBesideFirst()
{
    QFETCH(QString, interruption);
    const QString marker = m_dir->filePath(QStringLiteral("installed"));
    const QString hold = m_dir->filePath(QStringLiteral("hold"));
    offerInstaller({QStringLiteral("--marker"), marker, QStringLiteral("--program"), programDir(),
        QStringLiteral("--hold"), hold, QStringLiteral("--silent")});
    auto taskwarden = startTaskwarden();
    QVERIFY(taskwarden);
    startTavdesk();
    QTRY_VERIFY2_WITH_TIMEOUT(
        readFile(marker).startsWith("begin "), qPrintable(m_tavdesk->errorOutput()), kUpdateWaitMs);

    // The installer runs through the service when the interruption comes. (The fixture makes a new
    // process object for the next start.)
    QProcess& tavdesk = m_tavdesk->process();
    if (interruption == QLatin1String("kill taskwarden")) {
        // Its installer lives on, as under the service manager; the program waits for its end.
        taskwarden->kill();
        taskwarden = startTaskwarden();
        QVERIFY(taskwarden);
        QTest::qWait(3000);
        QVERIFY2(!m_tavdesk->errorOutput().contains(kStageFourFailure), qPrintable(m_tavdesk->errorOutput()));
        QVERIFY(tavdesk.state() == QProcess::Running);
        tavdesk.terminate();
    } else if (interruption == QLatin1String("kill tavdesk")) {
        tavdesk.kill();
    } else {
        tavdesk.terminate();
    }
    QVERIFY(tavdesk.waitForFinished(kWaitMs));

    // Started again at once: the update is installed again, but only after the first install.
    startTavdesk();
    QTRY_VERIFY2_WITH_TIMEOUT(taskwarden->errorOutput().contains(QStringLiteral("waits for the installer")),
        qPrintable(taskwarden->errorOutput() + m_tavdesk->errorOutput()), kUpdateWaitMs);
    QCOMPARE(readFile(marker).count("begin "), 1);
    QVERIFY(touch(hold));
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(marker).count("installed") >= 2, readFile(marker).constData(), kUpdateWaitMs);
    QVERIFY2(runsOneAfterAnother(readFile(marker)), readFile(marker).constData());
    // The installer notes its run before it replaces the file.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(QDir(programDir()).filePath(kReplacedFile)), QByteArray("new\n"), kWaitMs);
    // The copy started again is the fixture's process now; any copy it restarted goes at the end.
    m_strays = restartedTavdesks(m_tavdesk->process().processId());
}

void TestTavdeskUpdates::testInstallOfKilledServiceCountsAsItEnded()
{
    const QString marker = m_dir->filePath(QStringLiteral("installed"));
    const QString hold = m_dir->filePath(QStringLiteral("hold"));
    offerInstaller({QStringLiteral("--marker"), marker, QStringLiteral("--program"), programDir(),
        QStringLiteral("--clean"), downloadsDir(), QStringLiteral("--hold"), hold, QStringLiteral("--silent")});
    auto taskwarden = startTaskwarden();
    QVERIFY(taskwarden);
    startTavdesk();
    QTRY_VERIFY2_WITH_TIMEOUT(
        readFile(marker).startsWith("begin "), qPrintable(m_tavdesk->errorOutput()), kUpdateWaitMs);

    // The service is killed just after it started the installer, which goes on and succeeds.
    taskwarden->kill();
    QVERIFY(touch(hold));
    QTRY_VERIFY_WITH_TIMEOUT(readFile(marker).contains("installed"), kWaitMs);

    // The program takes it for the success it was: it restarts into the new version and marks
    // nothing for another install.
    const qint64 firstPid = m_tavdesk->process().processId();
    QVERIFY2(m_tavdesk->process().waitForFinished(kUpdateWaitMs), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(m_tavdesk->process().exitCode(), 0);
    QVERIFY2(!m_tavdesk->errorOutput().contains(kStageFourFailure), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(updateFlags(), 0u);
    const auto restarted = TestWait::forSnapshot([&]() { return restartedTavdesks(firstPid); },
        [](const QList<qint64>& pids) { return !pids.isEmpty(); }, kWaitMs);
    QVERIFY(restarted.satisfied);
    m_strays = restarted.value;
    QCOMPARE(readFile(marker).count("installed"), 1);
}

void TestTavdeskUpdates::testRetryAtStartNeverHoldsTheProgram_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("otherInstaller");

    // The retry waits for the folder, which another installer holds: the program starts all the same.
    QTest::addRow("other installer, through the service") << true << true;
    // The retried installer itself runs long: the start waits for it, but not beyond a request to end.
    QTest::addRow("long installer, started directly") << false << false;
}

void TestTavdeskUpdates::testRetryAtStartNeverHoldsTheProgram()
{
    QFETCH(bool, service);
    QFETCH(bool, otherInstaller);

    // First run: the install fails and is marked for a retry at the next start.
    const QString marker = m_dir->filePath(QStringLiteral("installed"));
    const QString failFile = m_dir->filePath(QStringLiteral("fail"));
    const QString hold = m_dir->filePath(QStringLiteral("hold"));
    QVERIFY(touch(failFile));
    offerInstaller({QStringLiteral("--marker"), marker, QStringLiteral("--program"), programDir(),
        QStringLiteral("--fail-if"), failFile, QStringLiteral("--hold"), hold});
    std::unique_ptr<TestChildProcess> taskwarden;
    if (service) {
        taskwarden = startTaskwarden();
        QVERIFY(taskwarden);
    }
    startTavdesk();
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_tavdesk->errorOutput().contains(kStageFourFailure), qPrintable(m_tavdesk->errorOutput()), kUpdateWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pageRequests() >= 1, kWaitMs);
    stopTavdesk();
    QCOMPARE(updateFlags(), 1u);

    // Second run, while another process holds the program folder, or with an installer that holds on.
    std::unique_ptr<AbstractProgramFolderLock> busy;
    if (otherInstaller) {
        busy = AbstractProgramFolderLock::create(programDir());
        QVERIFY(busy && busy->tryLock());
    } else {
        QVERIFY(QFile::remove(failFile));
    }
    startTavdesk();
    if (otherInstaller) {
        // The main loop runs: the page is asked for while the retry waits behind the other installer.
        QTRY_VERIFY2_WITH_TIMEOUT(pageRequests() >= 2, qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(readFile(marker).startsWith("begin "), qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    }
    QVERIFY(m_tavdesk->isRunning());
    // Ended by the system (log-out, a service stop): promptly and cleanly, whoever holds the folder.
    stopTavdesk();
    QVERIFY(!readFile(marker).contains("installed"));
    // What the retry left running ends with the test.
    QVERIFY(touch(hold));
    busy.reset();
    if (!otherInstaller) {
        QTRY_VERIFY_WITH_TIMEOUT(readFile(marker).contains("installed"), kWaitMs);
    }
}

QTEST_GUILESS_MAIN(TestTavdeskUpdates)
#include "TestTavdeskUpdates.moc"
