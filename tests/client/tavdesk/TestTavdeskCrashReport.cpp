// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "faultcourier/FaultCourier.h"
#include "support/TavdeskProcessFixture.h"
#include "support/TestHttpServer.h"
#include "support/TestOtherUser.h"
#include "support/TestTlsCertificates.h"
#include "support/TestWait.h"

namespace
{
constexpr int kWaitMs = 2 * TavdeskProcessFixture::kWaitMs;

/** What a command printed, or empty when it failed. */
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished();
    }
    if (exitCode) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

/** The visible top-level windows titled with the product name. */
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

void click(const QString& window, const QPoint& point)
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
            QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

/** The process of the one visible window of tavdesk itself (not of faultcourier); 0 while there is none. */
qint64 tavdeskWindowPid()
{
    const QStringList windows = productWindows();
    if (windows.size() != 1) {
        return 0;
    }
    const qint64 pid
        = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), windows.first()}).trimmed().toLongLong();
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return pid > 0 && QFileInfo(program).fileName() == QLatin1String("tavdesk") ? pid : 0;
}

int requestsFor(const TestHttpServer& server, const QByteArray& path)
{
    int count = 0;
    const QList<TestHttpServer::Request> requests = server.requests();
    for (const TestHttpServer::Request& request : requests) {
        count += request.target.startsWith(path) ? 1 : 0;
    }
    return count;
}
} // namespace

/**
 * A crash of the real tavdesk end to end, on an X server of the test's own in a scratch profile:
 * the crash handler writes the dump and starts faultcourier, whose dialog sends the report to a
 * loopback HTTPS server and starts tavdesk again. Another user has taken the name the program
 * once used in the shared temporary folder, which changes nothing.
 */
class TestTavdeskCrashReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testCrashReportSentAndProgramRestarted();

private:
    QString dumpFolder() const;
    QStringList reportFiles() const;

    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<TestOtherUser> m_otherUser;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<TestHttpServer> m_reports;
    QString m_squatted;
    qint64 m_restartedPid = 0;
};

void TestTavdeskCrashReport::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/faultcourier")));
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
    m_server->setPage(QStringLiteral("/desktop_init/"), "<html><body><h1>Places to eat</h1></body></html>");
    // The reports go to a server of their own over HTTPS, trusted through the test-mode settings.
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
    m_reports = std::make_unique<TestHttpServer>();
    m_reports->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    QVERIFY(m_reports->start());
    m_reports->setPage(QStringLiteral("/dump.php"), "received");

    m_tavdesk->settings().setValue(
        QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    m_tavdesk->settings().setValue(QStringLiteral("testCaCertificates"), m_certificates->caFile());
    m_tavdesk->setEnvironmentValue(
        QStringLiteral("TAV_CRASH_REPORT_URL"), m_reports->url(QStringLiteral("/dump.php")).toString());
    // Another user made the folder of the name the program once kept its dumps in, in the shared
    // temporary folder, first and open to all.
    if (TestOtherUser::isAvailable()) {
        m_otherUser = std::make_unique<TestOtherUser>(m_tavdesk->profile().root());
        QVERIFY(m_otherUser->isValid());
        m_squatted = m_otherUser->sharedTempDir() + QStringLiteral("/tavora-%1").arg(getuid());
        QCOMPARE(QProcess::execute(TestOtherUser::launcher(),
                     TestOtherUser::launcherArguments(
                         QStringLiteral("mkdir"), {QStringLiteral("-m"), QStringLiteral("777"), m_squatted})),
            0);
        m_tavdesk->setEnvironmentValue(QStringLiteral("TMPDIR"), m_otherUser->sharedTempDir());
    }
    // The sanitizers' own crash reports would stand in the handler's way.
    m_tavdesk->setEnvironmentValue(
        QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:handle_abort=0:handle_sigbus=0:detect_leaks=0"));
    // Boxes show as windows here, as the user would see them beside the reporter's dialog.
    m_tavdesk->removeEnvironmentValue(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"));
}

void TestTavdeskCrashReport::cleanup()
{
    if (m_tavdesk) {
        m_tavdesk->kill();
    }
    // The restarted copy is no child of ours; whatever still runs of it goes now.
    if (m_restartedPid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(m_restartedPid))) {
        ::kill(static_cast<pid_t>(m_restartedPid), SIGKILL);
    }
    for (const QString& window : productWindows()) {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowkill"), window});
    }
    m_tavdesk.reset();
    m_server.reset();
    m_reports.reset();
    m_otherUser.reset();
    m_certificates.reset();
}

QString TestTavdeskCrashReport::dumpFolder() const
{
    return m_tavdesk->profile().privateTempDir();
}

QStringList TestTavdeskCrashReport::reportFiles() const
{
    return QDir(dumpFolder()).entryList({QStringLiteral("*.dmp"), QStringLiteral("*.zip")}, QDir::Files);
}

void TestTavdeskCrashReport::testCrashReportSentAndProgramRestarted()
{
    QVERIFY(m_tavdesk->start());
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(*m_server, "/desktop_init/"), 1, kWaitMs);

    // A crash from outside: the program ends with 1 and the reporter shows its dialog.
    QProcess& tavdesk = m_tavdesk->process();
    ::kill(static_cast<pid_t>(tavdesk.processId()), SIGSEGV);
    QVERIFY(tavdesk.waitForFinished(kWaitMs));
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavdesk.exitCode(), 1);
    const auto windows = TestWait::forSnapshot(productWindows, &hasOneWindow, kWaitMs);
    QVERIFY2(windows.satisfied, qPrintable(windows.value.join(u' ')));
    const QString dialog = windows.value.first();
    const QStringList dumps = QDir(dumpFolder()).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    // The folder another user made in the shared temporary folder got nothing.
    if (!m_squatted.isEmpty()) {
        QVERIFY(QDir(m_squatted).exists());
        QVERIFY(QDir(m_squatted).isEmpty());
    }
    QVERIFY(!(QFileInfo(dumpFolder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    QCOMPARE(QFile::permissions(dumpFolder() + QLatin1Char('/') + dumps.first()) & ~QFileDevice::Permissions(0x0fff),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The dialog, as the user sees it, is kept with the test results.
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACTS_DIR));
    const QString shot = QStringLiteral(TAV_TEST_ARTIFACTS_DIR "/faultcourier-dialog.png");
    QFile::remove(shot);
    run(QStringLiteral("import"), {QStringLiteral("-window"), dialog, shot});
    QVERIFY(!QImage(shot).isNull());

    // A twin of the dialog, laid out by the same code on the same display, tells where its widgets are.
    QTemporaryDir scratch;
    auto twin = std::make_unique<FaultCourier>(scratch.filePath(QStringLiteral("twin.dmp")),
        QStringLiteral("http://127.0.0.1:9/dump.php"), QStringLiteral("/nonexistent/tavdesk"), QStringLiteral("Tavora"),
        QStringLiteral("0.1.0.29"), QStringLiteral("x64"), QStringLiteral("Debian"), QString(), QString());
    twin->show();
    QVERIFY(QTest::qWaitForWindowExposed(twin.get()));
    QCOMPARE(QImage(shot).size(), twin->size());
    auto centreOf = [&twin](const char* name) {
        const QWidget* widget = twin->findChild<QWidget*>(QLatin1String(name));
        return widget->mapTo(twin.get(), widget->rect().center());
    };
    const QPoint textEdit = centreOf("plainTextEdit");
    const QPoint sendButton = centreOf("sendButton");
    twin.reset();
    const auto twinGone = TestWait::forSnapshot(productWindows, &hasOneWindow, kWaitMs);
    QVERIFY2(twinGone.satisfied && twinGone.value.first() == dialog, qPrintable(twinGone.value.join(u' ')));

    click(dialog, textEdit);
    run(QStringLiteral("xdotool"),
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
            QStringLiteral("Opened the menu of a place")});
    click(dialog, sendButton);

    // The report arrives as a valid zip with a valid details document.
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(*m_reports, "/dump.php"), 1, kWaitMs);
    QByteArray body;
    for (const TestHttpServer::Request& request : m_reports->requests()) {
        if (request.target == "/dump.php") {
            body = request.body;
        }
    }
    const QByteArray head = "Content-Type: application/octet-stream\r\n\r\n";
    const QByteArray tail = "\r\n-----------------------------284583012225az7\r\n"
                            "Content-Disposition: form-data; name=\"Submit\"";
    const int start = body.indexOf(head) + head.size();
    const int end = body.lastIndexOf(tail);
    QVERIFY(start > head.size() && end > start);
    const QString zipPath = scratch.filePath(QStringLiteral("report.zip"));
    QFile zip(zipPath);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    zip.write(body.mid(start, end - start));
    zip.close();
    int exitCode = -1;
    const QString test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), zipPath}, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(test));
    QVERIFY2(test.contains(QLatin1String("dump.dmp")) && test.contains(QLatin1String("details.xml")), qPrintable(test));
    const QString details
        = run(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, QStringLiteral("details.xml")});
    QVERIFY2(
        details.contains(QLatin1String("<Description>Opened the menu of a place</Description>")), qPrintable(details));
    QVERIFY2(details.contains(QLatin1String("Version=\"0.1.0.29\" Platform=\"x64\"")), qPrintable(details));
    const QString lint
        = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, &exitCode, details.toUtf8());
    QVERIFY2(exitCode == 0, qPrintable(lint));

    // Sent: the program starts again, and the dump and the zip are gone.
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(*m_server, "/desktop_init/"), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(reportFiles().isEmpty(), kWaitMs);

    // The restarted program shuts down as usual.
    const auto restarted = TestWait::forSnapshot(
        tavdeskWindowPid, [](qint64 pid) { return pid > 0; }, kWaitMs);
    QVERIFY(restarted.satisfied);
    m_restartedPid = restarted.value;
    QVERIFY(TavdeskProcessFixture::sendShutdown(m_restartedPid));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(m_restartedPid)), kWaitMs);
}

QTEST_MAIN(TestTavdeskCrashReport)
#include "TestTavdeskCrashReport.moc"
