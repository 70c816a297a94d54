// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "support/TavdeskProcessFixture.h"
#include "support/TestChildProcess.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/TestWait.h"
#include "support/TestXServer.h"
#include "support/linux/TestProcessState.h"

namespace
{
const QString kInstanceKey = QStringLiteral("E7030016-D916-4E99-94BB-883FBF6929B1");
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;
// The engine's time-out for a server that accepts and never answers, shortened for the tests.
constexpr int kStallTimeoutMs = 3000;
const QColor kOfflinePageColour(0xff, 0xfa, 0xf0);
const QColor kPageColour(0x22, 0xaa, 0x77);
const QByteArray kPage = "<html><body style=\"margin:0;background:#22aa77\"><h1>Places to eat</h1></body></html>";

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

/** The program's main window among the client windows titled "Tavora"; empty when there is none. */
QString mainWindowId()
{
    const QStringList ids = runTool(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--name"), QStringLiteral("^Tavora$")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString mark
            = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_BRENMARK_MAIN_WINDOW")});
        if (mark.contains(QLatin1String(" = "))) {
            return id;
        }
    }
    return {};
}

bool isViewable(const QString& id)
{
    return !id.isEmpty()
        && runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QLatin1String("IsViewable"));
}

/** The window manager's state of a client window: "Normal", "Iconic", or empty when unmanaged. */
QString wmState(const QString& id)
{
    static const QRegularExpression state(QStringLiteral("window state: (\\w+)"));
    return state.match(runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_STATE")}))
        .captured(1);
}

QColor windowColour(const QString& id, const QPoint& point)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), id, shot});
    const QImage image(shot);
    return image.isNull() ? QColor() : image.pixelColor(point);
}

/** Waits until the window shows colour at point, judging one screenshot per look. */
TestWait::Snapshot<QColor> waitForColour(const QString& id, const QPoint& point, const QColor& colour, int timeoutMs)
{
    return TestWait::forSnapshot(
        [&]() { return windowColour(id, point); }, [&](const QColor& seen) { return seen == colour; }, timeoutMs);
}

QFileDevice::Permissions othersAndGroup()
{
    return QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
}
} // namespace

/**
 * What a Linux user meets with the real tavdesk on an X server of the test's own: the system
 * asking it to end, desktops with and without a tray, servers that never answer, and what it
 * leaves on disk.
 */
class TestTavdeskDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testTerminationEndsAsShutdownMessageDoes_data();
    void testTerminationEndsAsShutdownMessageDoes();
    void testCloseMinimisesWithoutTray();
    void testCloseHidesWithTrayUntilTrayGoes();
    void testStalledServerShowsOfflinePageThenPage();
    void testBlockedPortShowsOfflinePage();
    void testUserDataIsPrivate_data();
    void testUserDataIsPrivate();
    void testInstalledTree_data();
    void testInstalledTree();
    void testInstalledMenuEntryAndIcon();
    void testInstalledCommandStartsTheProgram();
    void testMenuEntryStartsWithoutCommandOnPath();
    void testUserInstallHasNoSystemUnit();
    void testUninstallLeavesNothing();
    void testWindowFitsAvailableArea();

private:
    QSettings& settings();
    const TestEnvironment& profile() const;
    void startWindowManager();
    QString waitForMainWindow();

    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<TestChildProcess> m_trayHost;
    std::unique_ptr<TestHttpServer> m_server;
    QTemporaryDir m_prefix;
    /** A program started by another program for the test; ended in cleanup when it is still there. */
    qint64 m_launchedPid = 0;
};

void TestTavdeskDesktop::initTestCase()
{
    // The install step as the README gives it, into a scratch prefix.
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(TAV_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(TAV_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void TestTavdeskDesktop::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_ENGINE_STALL_TIMEOUT_MS"), QString::number(kStallTimeoutMs));
    // No session bus: nothing may be started on the program's behalf that outlives it.
    m_tavdesk->setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=%1/no-bus").arg(m_tavdesk->profile().root()));
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
}

void TestTavdeskDesktop::cleanup()
{
    if (m_tavdesk) {
        m_tavdesk->kill();
    }
    if (TestProcessState::isRunning(m_launchedPid)) {
        ::kill(static_cast<pid_t>(m_launchedPid), SIGKILL);
    }
    m_launchedPid = 0;
    m_trayHost.reset();
    if (m_windowManager) {
        m_windowManager->terminate();
        m_windowManager->waitForFinished();
        m_windowManager.reset();
    }
    m_server.reset();
    m_tavdesk.reset();
}

QSettings& TestTavdeskDesktop::settings()
{
    return m_tavdesk->settings();
}

const TestEnvironment& TestTavdeskDesktop::profile() const
{
    return m_tavdesk->profile();
}

void TestTavdeskDesktop::startWindowManager()
{
    m_windowManager = std::make_unique<QProcess>();
    QProcessEnvironment env = profile().processEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1/no-bus").arg(profile().root()));
    m_windowManager->setProcessEnvironment(env);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager->waitForStarted());
    TAV_TRY_VERIFY_WITH_TIMEOUT(
        runTool(QStringLiteral("wmctrl"), {QStringLiteral("-m")}).contains(QLatin1String("Openbox")), kWaitMs);
}

QString TestTavdeskDesktop::waitForMainWindow()
{
    const auto shown = TestWait::forSnapshot(mainWindowId, &isViewable, kWaitMs);
    return shown.satisfied ? shown.value : QString();
}

void TestTavdeskDesktop::testTerminationEndsAsShutdownMessageDoes_data()
{
    QTest::addColumn<int>("signal");

    QTest::addRow("SIGTERM: log-out, service stop") << int(SIGTERM);
    QTest::addRow("SIGINT: Ctrl+C in the terminal") << int(SIGINT);
    QTest::addRow("SIGHUP: the terminal closed") << int(SIGHUP);
}

void TestTavdeskDesktop::testTerminationEndsAsShutdownMessageDoes()
{
    QFETCH(int, signal);

    const QStringList runtimeBefore = TestFiles::entriesBelow(profile().runtimeDir());
    const QStringList tempBefore = TestFiles::entriesBelow(profile().tempDir());
    settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    m_tavdesk->logPageCalls();
    QVERIFY(m_tavdesk->start());
    // The shipped page stores the time of this visit as soon as it has loaded.
    static const QRegularExpression stored(
        QStringLiteral("https://api/settings/setValue\n     POST data: \\[\"lastVisit\",\"([^\"]+)\"\\]\n"
                       "<== \\[RESPONSE\\] \\[\n    true\n\\]"));
    QTRY_VERIFY_WITH_TIMEOUT(stored.match(m_tavdesk->callLog()).hasMatch(), kWaitMs);
    const QString lastVisit = stored.match(m_tavdesk->callLog()).captured(1);

    QProcess& tavdesk = m_tavdesk->process();
    QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), signal), 0);
    QVERIFY(tavdesk.waitForFinished(kWaitMs));
    const QString errors = m_tavdesk->errorOutput();
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavdesk.exitCode(), 0);

    // What the page stored is in the database, and the window's place was saved on the way out.
    const QString database = profile().dataHome() + QStringLiteral("/Brenmark/Tavora/db.sqlite");
    QCOMPARE(runTool(QStringLiteral("sqlite3"),
                 {database, QStringLiteral("SELECT Value FROM Settings WHERE Name = 'js_lastVisit'")}),
        lastVisit + QLatin1Char('\n'));
    settings().sync();
    QVERIFY(settings().contains(QStringLiteral("MainWindowGeometry")));

    // Nothing is left behind but the lock files and the instance's own state.
    const auto isInstanceState = [](const QString& entry) {
        return entry.endsWith(QLatin1String(".lock"))
            || entry.contains(kInstanceKey)
            // Qt's key files of the instance's shared state, while that is System V.
            || entry.startsWith(QLatin1String("qipc_systemsem_"));
    };
    for (const QString& entry : TestFiles::entriesBelow(profile().runtimeDir())) {
        QVERIFY2(runtimeBefore.contains(entry) || isInstanceState(entry), qPrintable(entry));
    }
    // The program's own private folder for crash dumps and downloads, in the cache folder, may stay,
    // empty, for the next run; nothing of it is in the shared temporary folder.
    const QFileInfo privateFolder(profile().privateTempDir());
    if (privateFolder.exists()) {
        QVERIFY(privateFolder.isDir());
        QVERIFY(!(privateFolder.permissions() & othersAndGroup()));
        QVERIFY(QDir(privateFolder.filePath()).isEmpty());
    }
    for (const QString& entry : TestFiles::entriesBelow(profile().tempDir())) {
        QVERIFY2(tempBefore.contains(entry) || isInstanceState(entry), qPrintable(entry));
    }
    QVERIFY2(!errors.contains(QLatin1String("Unhandled client message")), qPrintable(errors));
}

void TestTavdeskDesktop::testCloseMinimisesWithoutTray()
{
    startWindowManager();
    m_server->setPage(QStringLiteral("/desktop_init/"), kPage);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    const QString id = waitForMainWindow();
    QVERIFY(!id.isEmpty());
    QCOMPARE(wmState(id), QStringLiteral("Normal"));

    // The window manager's close button: the window goes to the task bar, the program runs on.
    runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id});
    TAV_TRY_VERIFY_WITH_TIMEOUT(wmState(id) == QLatin1String("Iconic"), kWaitMs);
    QVERIFY(!isViewable(id));
    QCOMPARE(m_tavdesk->process().state(), QProcess::Running);

    // And from the task bar it comes back.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    TAV_TRY_VERIFY_WITH_TIMEOUT(isViewable(id), kWaitMs);
    QCOMPARE(wmState(id), QStringLiteral("Normal"));
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskDesktop::testCloseHidesWithTrayUntilTrayGoes()
{
    m_trayHost = std::make_unique<TestChildProcess>(
        QStringLiteral(TAV_X11_TRAY_HOST), QStringList(), QProcessEnvironment::systemEnvironment());
    QCOMPARE(m_trayHost->waitForLine(QStringLiteral("tray ready")), QStringLiteral("tray ready"));
    startWindowManager();
    m_server->setPage(QStringLiteral("/desktop_init/"), kPage);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    const QString id = waitForMainWindow();
    QVERIFY(!id.isEmpty());

    // The tray icon brings it back: closing only hides the window, it is not on the task bar.
    runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id});
    TAV_TRY_VERIFY_WITH_TIMEOUT(!isViewable(id), kWaitMs);
    const auto withdrawn = TestWait::forSnapshot([&]() { return wmState(id); },
        [](const QString& state) { return state != QLatin1String("Iconic") && state != QLatin1String("Normal"); },
        kWaitMs);
    QVERIFY2(withdrawn.satisfied, qPrintable(withdrawn.value));
    QCOMPARE(m_tavdesk->process().state(), QProcess::Running);

    // The tray goes: the hidden window would be lost, so the task bar gets it.
    m_trayHost->kill();
    TAV_TRY_VERIFY_WITH_TIMEOUT(wmState(id) == QLatin1String("Iconic"), kWaitMs);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    TAV_TRY_VERIFY_WITH_TIMEOUT(isViewable(id), kWaitMs);
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskDesktop::testStalledServerShowsOfflinePageThenPage()
{
    // The server takes the connection and never says a word.
    TestHttpServer::Response held;
    held.hold = true;
    m_server->setResponse(QStringLiteral("/desktop_init/"), held);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests().isEmpty(), kWaitMs);
    const QString id = waitForMainWindow();
    QVERIFY(!id.isEmpty());
    const auto offline = waitForColour(id, QPoint(20, 100), kOfflinePageColour, kWaitMs);
    QVERIFY2(offline.satisfied, qPrintable(offline.value.name()));

    // It answers again: the offline page's retry brings the page.
    m_server->setPage(QStringLiteral("/desktop_init/"), kPage);
    const auto page = waitForColour(id, QPoint(20, 300), kPageColour, 4 * kWaitMs);
    QVERIFY2(page.satisfied, qPrintable(page.value.name()));
    QVERIFY(m_tavdesk->shutDown());
    // Each failed load is told once.
    QVERIFY2(!m_tavdesk->errorOutput().contains(QLatin1String("QNetworkReplyImplPrivate::error")),
        qPrintable(m_tavdesk->errorOutput()));
}

void TestTavdeskDesktop::testBlockedPortShowsOfflinePage()
{
    // Port 9 (discard) is one a browser never talks to.
    settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("http://127.0.0.1:9/desktop_init/"));
    QVERIFY(m_tavdesk->start());
    const QString id = waitForMainWindow();
    QVERIFY(!id.isEmpty());
    const auto offline = waitForColour(id, QPoint(20, 100), kOfflinePageColour, kWaitMs);
    QVERIFY2(offline.satisfied, qPrintable(offline.value.name()));
    QVERIFY(m_tavdesk->shutDown());
    QVERIFY2(!m_tavdesk->errorOutput().contains(QLatin1String("QNetworkReplyImplPrivate::error")),
        qPrintable(m_tavdesk->errorOutput()));
}

void TestTavdeskDesktop::testUserDataIsPrivate_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");

    QTest::addRow("settings folder") << "config/Brenmark" << 0700;
    QTest::addRow("settings file") << "config/Brenmark/Tavora.conf" << 0600;
    QTest::addRow("autostart entry") << "config/autostart/Tavora.desktop" << 0600;
    QTest::addRow("data folder of the vendor") << "data/Brenmark" << 0700;
    QTest::addRow("data folder of the program") << "data/Brenmark/Tavora" << 0700;
    QTest::addRow("the page's settings") << "data/Brenmark/Tavora/db.sqlite" << 0600;
    QTest::addRow("the engine's storage") << "data/Brenmark/Tavora/wbacache" << 0700;
    QTest::addRow("the engine's icon database") << "data/Brenmark/Tavora/wbacache/WebpageIcons.db" << 0600;
    QTest::addRow("cache folder of the vendor") << "cache/Brenmark" << 0700;
    QTest::addRow("cache folder of the program") << "cache/Brenmark/Tavora" << 0700;
}

void TestTavdeskDesktop::testUserDataIsPrivate()
{
    QFETCH(QString, path);
    QFETCH(int, mode);

    // Nothing of the profile exists before the program makes it: first an install, with no display.
    QProcessEnvironment env = profile().processEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QCOMPARE(m_tavdesk->run({QStringLiteral("--install")}, env, kWaitMs), 0);
    // Then a run in which the page stores a setting.
    settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    m_tavdesk->logPageCalls();
    QVERIFY(m_tavdesk->start());
    QVERIFY(m_tavdesk->waitForCall(QStringLiteral("https://api/settings/setValue")));
    QVERIFY(m_tavdesk->shutDown());

    const QFileInfo info(QDir(profile().root()).filePath(path));
    QVERIFY2(info.exists(), qPrintable(path));
    QFileDevice::Permissions expected = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (mode & 0100) {
        expected |= QFileDevice::ExeOwner;
    }
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QCOMPARE(info.permissions() & (owner | othersAndGroup()), expected);

    // Whatever else the program made is out of others' reach, itself or through its folder.
    // Only the program's own cache folder: the engine's media framework keeps one of its own there.
    for (const QString& root : {QStringLiteral("config"), QStringLiteral("data"), QStringLiteral("cache/Brenmark")}) {
        const QString base = QDir(profile().root()).filePath(root);
        for (const QString& entry : TestFiles::entriesBelow(base)) {
            const QFileInfo made(QDir(base).filePath(entry));
            const bool open = made.permissions() & othersAndGroup();
            const bool shielded = !(QFileInfo(made.absolutePath()).permissions() & othersAndGroup());
            QVERIFY2(!open || shielded, qPrintable(root + QLatin1Char('/') + entry));
        }
    }
}

void TestTavdeskDesktop::testInstalledTree_data()
{
    QTest::addColumn<QString>("path");

    QTest::addRow("the command") << "bin/tavdesk";
    QTest::addRow("the program") << "lib/tavdesk/tavdesk";
    QTest::addRow("the browser adapter") << "lib/tavdesk/libcefview.so";
    QTest::addRow("the engine") << "lib/tavdesk/libcef.so";
    QTest::addRow("the shared framework library") << "lib/tavdesk/libcorelink.so";
    QTest::addRow("the downloads plug-in") << "lib/tavdesk/libfetchcore.so";
    QTest::addRow("the notifications library") << "lib/tavdesk/libuwpbridge.so";
    QTest::addRow("the privileged task service") << "lib/tavdesk/taskwarden";
    QTest::addRow("the crash reporter") << "lib/tavdesk/faultcourier";
    QTest::addRow("the engine's data") << "lib/tavdesk/cef.pak";
    QTest::addRow("the engine's texts") << "lib/tavdesk/locales/en-US.pak";
    QTest::addRow("the shipped web UI") << "lib/tavdesk/html_ui/online/index.html";
    QTest::addRow("the offline page") << "lib/tavdesk/html_ui/offline/wifi_error_desktop.html";
    QTest::addRow("the menu entry") << "share/applications/tavdesk.desktop";
    QTest::addRow("the icon") << "share/icons/hicolor/192x192/apps/tavdesk.png";
}

void TestTavdeskDesktop::testInstalledTree()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo::exists(QDir(m_prefix.path()).filePath(path)), qPrintable(path));
}

void TestTavdeskDesktop::testInstalledMenuEntryAndIcon()
{
    const QString entry = m_prefix.path() + QStringLiteral("/share/applications/tavdesk.desktop");
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY(validate.waitForFinished(kWaitMs));
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    // The program by its full path, as the start-at-log-on entry names it.
    QCOMPARE(
        desktop.value(QStringLiteral("Exec")).toString(), m_prefix.path() + QStringLiteral("/lib/tavdesk/tavdesk"));
    const QString icon = desktop.value(QStringLiteral("Icon")).toString();
    QCOMPARE(icon, QStringLiteral("tavdesk"));
    // The theme's folder says the size; the picture must be that size.
    const QImage picture(m_prefix.path() + QStringLiteral("/share/icons/hicolor/192x192/apps/%1.png").arg(icon));
    QCOMPARE(picture.size(), QSize(192, 192));
}

void TestTavdeskDesktop::testInstalledCommandStartsTheProgram()
{
    const QFileInfo command(m_prefix.path() + QStringLiteral("/bin/tavdesk"));
    QVERIFY(command.isSymLink());
    QVERIFY(command.isExecutable());
    m_tavdesk->setProgram(command.filePath());
    m_server->setPage(QStringLiteral("/desktop_init/"), kPage);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    const QString id = waitForMainWindow();
    QVERIFY(!id.isEmpty());
    const auto page = waitForColour(id, QPoint(20, 300), kPageColour, kWaitMs);
    QVERIFY2(page.satisfied, qPrintable(page.value.name()));
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskDesktop::testMenuEntryStartsWithoutCommandOnPath()
{
    // A session started before the first install has no bin folder of the prefix on its PATH.
    m_server->setPage(QStringLiteral("/desktop_init/"), kPage);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    settings().setValue(QStringLiteral("testVersion"), true);
    settings().sync();
    QProcessEnvironment env = m_tavdesk->environment();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    // What gio starts writes where gio does: into a file, which outlives gio (a pipe would not).
    const QString output = profile().root() + QStringLiteral("/launched.log");
    const auto launched = [&output] {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QProcess launch;
    launch.setProcessEnvironment(env);
    launch.setStandardOutputFile(output);
    launch.setStandardErrorFile(output, QIODevice::Append);
    launch.start(QStringLiteral("gio"),
        {QStringLiteral("launch"), m_prefix.path() + QStringLiteral("/share/applications/tavdesk.desktop")});
    QVERIFY(launch.waitForFinished(kWaitMs));
    QVERIFY2(launch.exitCode() == 0, qPrintable(launched()));

    // The program gio started, not one of the test's own.
    QTRY_VERIFY2_WITH_TIMEOUT(isViewable(mainWindowId()), qPrintable(launched()), kWaitMs);
    const qint64 pid
        = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), mainWindowId()}).toLongLong();
    QVERIFY(pid > 0);
    m_launchedPid = pid;
    QTRY_COMPARE_WITH_TIMEOUT(windowColour(mainWindowId(), QPoint(20, 300)), kPageColour, kWaitMs);
    QVERIFY(TavdeskProcessFixture::sendShutdown(pid));
    QTRY_VERIFY_WITH_TIMEOUT(!TestProcessState::isRunning(pid), kWaitMs);
}

void TestTavdeskDesktop::testUserInstallHasNoSystemUnit()
{
    // A unit run by root must never start a program its user can change; a per-user service
    // manager would not read it either.
    QVERIFY(!QFileInfo::exists(m_prefix.path() + QStringLiteral("/lib/systemd")));
    QVERIFY(QFileInfo::exists(m_prefix.path() + QStringLiteral("/lib/tavdesk/taskwarden")));
}

void TestTavdeskDesktop::testUninstallLeavesNothing()
{
    // A home whose prefix the install makes.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/share")));
    const QString prefix = home + QStringLiteral("/.local");
    QProcess install;
    install.start(QStringLiteral(TAV_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(TAV_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    // This install's record, before anything else installs from the build.
    const QString manifest = root.filePath(QStringLiteral("install_manifest.txt"));
    QVERIFY(QFile::copy(QStringLiteral(TAV_BUILD_DIR "/install_manifest.txt"), manifest));

    // What comes after the install: start at log-on, the engine installer's and an update's files.
    m_tavdesk->setProgram(prefix + QStringLiteral("/bin/tavdesk"));
    QProcessEnvironment env = profile().processEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    QCOMPARE(m_tavdesk->run({QStringLiteral("--install")}, env, kWaitMs), 0);
    const QString autostart = profile().configHome() + QStringLiteral("/autostart/Tavora.desktop");
    QVERIFY(QFileInfo::exists(autostart));
    const QString programFolder = prefix + QStringLiteral("/lib/tavdesk");
    for (const QString& added : {QStringLiteral(".install-lock"), QStringLiteral(".install-status"),
             QStringLiteral("locales/de.pak"), QStringLiteral("html_ui/online/app.js")}) {
        QFile file(programFolder + QLatin1Char('/') + added);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(added));
    }

    // As the build's uninstall target runs it, with the record of this install.
    QProcess uninstall;
    uninstall.setProcessEnvironment(profile().processEnvironment());
    uninstall.start(QStringLiteral(TAV_CMAKE_COMMAND),
        {QStringLiteral("-D"), QStringLiteral("TAV_INSTALL_MANIFEST=") + manifest, QStringLiteral("-P"),
            QStringLiteral(TAV_BUILD_DIR "/tavdesk-uninstall.cmake")});
    QVERIFY(uninstall.waitForFinished(kWaitMs));
    const QString said = QString::fromUtf8(uninstall.readAllStandardOutput() + uninstall.readAllStandardError());
    QCOMPARE(uninstall.exitCode(), 0);

    // Nothing of the program is left, not even the folders the install made; the home's own
    // folders stay, and so do the user's settings, which are named for the user to keep or remove.
    QCOMPARE(TestFiles::entriesBelow(home), QStringList({QStringLiteral(".local"), QStringLiteral(".local/share")}));
    // The start at log-on goes with the folder made for it; the settings stay, named where they are.
    QVERIFY(!QFileInfo::exists(autostart));
    QVERIFY(!QFileInfo::exists(QFileInfo(autostart).path()));
    QVERIFY(QFileInfo::exists(profile().configHome() + QStringLiteral("/Brenmark/Tavora.conf")));
    QVERIFY2(said.contains(profile().configHome() + QStringLiteral("/Brenmark (settings)")), qPrintable(said));
}

void TestTavdeskDesktop::testWindowFitsAvailableArea()
{
    // A laptop's 1280x800 screen under a desktop with a top bar, on an X server of this test's own.
    TestXServer server(QStringLiteral("1280x800x24"));
    QVERIFY(server.isValid());
    const QByteArray display = qgetenv("DISPLAY");
    const auto restoreDisplay = qScopeGuard([&display] { qputenv("DISPLAY", display); });
    qputenv("DISPLAY", server.display().toLatin1());
    startWindowManager();
    if (QTest::currentTestFailed()) {
        return;
    }
    // Everything on this server ends before the server does.
    const auto endClients = qScopeGuard([this] {
        m_tavdesk->kill();
        if (m_windowManager) {
            m_windowManager->kill();
            m_windowManager->waitForFinished();
            m_windowManager.reset();
        }
    });
    QProcess bar;
    bar.start(QStringLiteral("xmessage"),
        {QStringLiteral("-geometry"), QStringLiteral("1280x32+0+0"), QStringLiteral("-title"),
            QStringLiteral("top bar"), QStringLiteral("top bar")});
    QVERIFY(bar.waitForStarted());
    const auto endBar = qScopeGuard([&bar] {
        bar.kill();
        bar.waitForFinished();
    });
    const auto barId = [] {
        return runTool(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^top bar$")})
            .trimmed();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!barId().isEmpty(), kWaitMs);
    // The bar keeps the top 32 rows for itself, as desktops' panels do; mapped and told again until
    // the window manager has taken it in: one that was still starting may have let its map go.
    const auto barTaken = [&barId] {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowmap"), barId()});
        runTool(QStringLiteral("xprop"),
            {QStringLiteral("-id"), barId(), QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT"),
                QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT"),
                QStringLiteral("0, 0, 32, 0")});
        return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
            .startsWith(QLatin1String("_NET_WORKAREA(CARDINAL) = 0, 32, 1280, 768"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(barTaken(), kWaitMs);

    m_server->setPage(QStringLiteral("/desktop_init/"), kPage);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    waitForMainWindow();
    const QString id = mainWindowId();

    // The window with its title bar and borders, as the window manager framed it.
    const auto frame = [&id] {
        static const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
        static const QRegularExpression place(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+).*Absolute upper-left "
                                                             "Y:\\s+(-?\\d+).*Width:\\s+(\\d+).*Height:\\s+(\\d+)"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch e = extents.match(
            runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
        const QRegularExpressionMatch p = place.match(runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}));
        if (!e.hasMatch() || !p.hasMatch()) {
            return QRect();
        }
        return QRect(p.captured(1).toInt(), p.captured(2).toInt(), p.captured(3).toInt(), p.captured(4).toInt())
            .adjusted(-e.captured(1).toInt(), -e.captured(3).toInt(), e.captured(2).toInt(), e.captured(4).toInt());
    };
    const QRect available(0, 32, 1280, 768);
    QTRY_VERIFY_WITH_TIMEOUT(available.contains(frame()), kWaitMs);
    QVERIFY(m_tavdesk->shutDown());
}

QTEST_MAIN(TestTavdeskDesktop)
#include "TestTavdeskDesktop.moc"
