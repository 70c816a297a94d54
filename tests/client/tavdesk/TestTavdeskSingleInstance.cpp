// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/AbstractProcessToken.h"
#include "platform/AbstractRegisteredWindowMessages.h"
#include "support/TavdeskProcessFixture.h"
#include "support/TestChildProcess.h"
#include "support/TestFailingEngineProgram.h"
#include "support/TestOtherUser.h"
#include "support/TestUnwritableTemp.h"
#include "support/TestWait.h"
#include "support/TestXServer.h"

namespace
{
const QString kShowMessage = QStringLiteral("4D3B098D-8C8B-43A0-ADEE-A4128D621956");
const QString kAnotherInstanceBox
    = QStringLiteral("TAVDESK_MESSAGE_BOX\tTavora\t0\tAnother instance is running already.");
const QString kFailureBox
    = QStringLiteral("TAVDESK_MESSAGE_BOX\tTavora\t3\tApp has failed to initialize. Please reinstall.");
} // namespace

/**
 * One tavdesk per user, with real tavdesk processes on an X server of the test's own. The running
 * instance is either a real tavdesk (it has no main window yet: it stays in its failure box, closing)
 * or the state helper, which holds the state like a running tavdesk and owns windows titled
 * "Tavora": the main window with its mark, or a splash without one.
 */
class TestTavdeskSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testSecondInstanceShowsTheRunningMainWindow();
    void testWithoutMainWindowTheSecondInstanceSaysSo_data();
    void testWithoutMainWindowTheSecondInstanceSaysSo();
    void testTerminationWhileTheBoxShowsEndsTheStart_data();
    void testTerminationWhileTheBoxShowsEndsTheStart();
    void testStartedHiddenEndsSilently_data();
    void testStartedHiddenEndsSilently();
    void testCommandLineAnswers_data();
    void testCommandLineAnswers();
    void testStartWithoutDisplaySaysSo_data();
    void testStartWithoutDisplaySaysSo();
    void testClosingInstanceLetsTheNewcomerIn();
    void testInstanceStuckWhileClosingIsWaitedForThenReported();
    void testKilledInstanceLeavesTheWayFree_data();
    void testKilledInstanceLeavesTheWayFree();
    void testFailedStateSetupEndsWithFailureBox();
    void testEachUserHasTheirOwnInstance();
    void testAnotherUsersOldSharedObjectsCannotLockUsOut();
    void testWithoutSessionRuntimeFolderInstancesStillMeet();
    void testUnsoundRuntimeFolderIsRefused();

private:
    /** The environment of a session without XDG_RUNTIME_DIR, and the folder used instead. */
    QProcessEnvironment environmentWithoutRuntimeFolder(QString* fallback) const;
    QProcessEnvironment environment(bool reportBoxes = true) const;
    /** The environment of a terminal without any display. */
    QProcessEnvironment environmentWithoutDisplay() const;
    /** A display name ":N" that no X server of this machine serves. */
    static QString unreachableDisplay();
    std::unique_ptr<TestChildProcess> startTavdesk(const QStringList& arguments, bool reportBoxes = true);
    std::unique_ptr<TestChildProcess> startHelper(const QStringList& arguments);
    std::unique_ptr<TestChildProcess> startClosingTavdesk();
    QString probe();

    std::unique_ptr<TestXServer> m_server;
    std::unique_ptr<TavdeskProcessFixture> m_fixture;
    QString m_systemTemp;
    // A copy in a program folder without the browser engine, whose installation fails: a start
    // that gets past the single-instance check fails, as these runs need.
    std::unique_ptr<TestFailingEngineProgram> m_failing;
    QString m_tavdesk;
    const QString m_helper = QStringLiteral(TAV_APP_STATE_HELPER);
};

void TestTavdeskSingleInstance::initTestCase()
{
    // The other user of the last tests runs it too.
    m_failing = std::make_unique<TestFailingEngineProgram>(QStringLiteral(TAV_BIN_DIR));
    QVERIFY(m_failing->isValid());
    m_tavdesk = m_failing->program();
    m_systemTemp = QDir::tempPath();
    // The search for the main window must see only this test's windows.
    m_server = std::make_unique<TestXServer>();
    QVERIFY(m_server->isValid());
    qputenv("DISPLAY", m_server->display().toLocal8Bit());
}

void TestTavdeskSingleInstance::init()
{
    m_fixture = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_fixture->isValid());
    // The profile's own machine-wide lock folder, which a second start in it shares.
    m_fixture->setEnvironmentValue(QStringLiteral("DISPLAY"), m_server->display());
    m_failing->applyTo(m_fixture->settings());
}

void TestTavdeskSingleInstance::cleanup()
{
    m_fixture.reset();
}

QProcessEnvironment TestTavdeskSingleInstance::environment(bool reportBoxes) const
{
    QProcessEnvironment env = m_fixture->environment();
    if (!reportBoxes) {
        env.remove(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"));
    }
    return env;
}

QProcessEnvironment TestTavdeskSingleInstance::environmentWithoutDisplay() const
{
    QProcessEnvironment env = environment();
    for (const QString& name :
        {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")}) {
        env.remove(name);
    }
    return env;
}

QString TestTavdeskSingleInstance::unreachableDisplay()
{
    // An X server holds its lock file and socket in /tmp wherever TMPDIR points; the test command's
    // servers pick the lowest free numbers, far below these.
    for (int number = 79;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
            return QStringLiteral(":%1").arg(number);
        }
    }
}

QProcessEnvironment TestTavdeskSingleInstance::environmentWithoutRuntimeFolder(QString* fallback) const
{
    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    *fallback = m_fixture->profile().tempDir() + QStringLiteral("/tavora-runtime-%1").arg(::geteuid());
    return env;
}

std::unique_ptr<TestChildProcess> TestTavdeskSingleInstance::startTavdesk(
    const QStringList& arguments, bool reportBoxes)
{
    return std::make_unique<TestChildProcess>(m_tavdesk, arguments, environment(reportBoxes));
}

std::unique_ptr<TestChildProcess> TestTavdeskSingleInstance::startHelper(const QStringList& arguments)
{
    auto helper = std::make_unique<TestChildProcess>(m_helper, arguments, environment());
    if (helper->waitForLine(QStringLiteral("primary")) != QLatin1String("primary 1")
        || helper->waitForLine(QStringLiteral("ready")).isEmpty()) {
        return nullptr;
    }
    return helper;
}

std::unique_ptr<TestChildProcess> TestTavdeskSingleInstance::startClosingTavdesk()
{
    // Without a browser engine the start fails; the instance marks itself closing and waits in
    // its failure box until the user closes it.
    auto first = startTavdesk({}, false);
    QString state;
    for (int i = 0; i < 600 && first->isRunning(); ++i) {
        state = probe();
        if (state == QLatin1String("state 2")) {
            return first;
        }
        QTest::qWait(50);
    }
    // What tavdesk said is the only trace of why it never got there.
    const QProcess& process = first->process();
    const QString end = first->isRunning()            ? QStringLiteral("still running")
        : process.exitStatus() == QProcess::CrashExit ? QStringLiteral("ended by a signal")
                                                      : QStringLiteral("ended with %1").arg(process.exitCode());
    qWarning("tavdesk did not reach its closing state (%s, last state \"%s\"); its error output:\n%s",
        qUtf8Printable(end), qUtf8Printable(state), qUtf8Printable(first->errorOutput()));
    return nullptr;
}

QString TestTavdeskSingleInstance::probe()
{
    TestChildProcess probe(m_helper, {QStringLiteral("probe")}, environment());
    return probe.waitForLine(QString());
}

void TestTavdeskSingleInstance::testSecondInstanceShowsTheRunningMainWindow()
{
    // Qt's leader window and a splash carry the title too; only the marked window counts.
    auto first = startHelper({QStringLiteral("--decoy"), QStringLiteral("Tavora"), QStringLiteral("--window"),
        QStringLiteral("Tavora"), QStringLiteral("--watch"), kShowMessage, QStringLiteral("hold")});
    QVERIFY(first);

    auto second = startTavdesk({});
    QCOMPARE(second->waitForExit(), 0);
    QVERIFY2(!second->errorOutput().contains(QLatin1String("TAVDESK_MESSAGE_BOX")), qPrintable(second->errorOutput()));
    QCOMPARE(first->waitForLine(QStringLiteral("received")), QStringLiteral("received ") + kShowMessage);
    QCOMPARE(probe(), QStringLiteral("state 0"));
}

void TestTavdeskSingleInstance::testWithoutMainWindowTheSecondInstanceSaysSo_data()
{
    QTest::addColumn<QStringList>("firstWindows");

    QTest::addRow("no window yet") << QStringList {};
    QTest::addRow("splash only") << QStringList {"--decoy", "Tavora"};
}

void TestTavdeskSingleInstance::testWithoutMainWindowTheSecondInstanceSaysSo()
{
    QFETCH(QStringList, firstWindows);

    auto first = startHelper(firstWindows + QStringList {QStringLiteral("hold")});
    QVERIFY(first);
    auto second = startTavdesk({});
    QCOMPARE(second->waitForExit(), 0);
    QVERIFY2(second->errorOutput().contains(kAnotherInstanceBox), qPrintable(second->errorOutput()));
    QVERIFY(first->isRunning());
}

void TestTavdeskSingleInstance::testTerminationWhileTheBoxShowsEndsTheStart_data()
{
    QTest::addColumn<int>("signal");

    QTest::addRow("SIGTERM: log-out, service stop") << int(SIGTERM);
    QTest::addRow("SIGINT: Ctrl+C in the terminal") << int(SIGINT);
    QTest::addRow("SIGHUP: the terminal closed") << int(SIGHUP);
}

void TestTavdeskSingleInstance::testTerminationWhileTheBoxShowsEndsTheStart()
{
    QFETCH(int, signal);

    auto first = startHelper({QStringLiteral("hold")});
    QVERIFY(first);
    // The box stays until someone closes it; here that is the session ending.
    auto second = startTavdesk({}, false);
    const QString pid = QString::number(second->process().processId());
    const auto boxShows = [&pid]() {
        QProcess search;
        search.setStandardOutputFile(QProcess::nullDevice());
        search.start(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid});
        return search.waitForFinished() && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
    };
    TAV_TRY_VERIFY_WITH_TIMEOUT(boxShows(), 30000);
    QVERIFY(second->isRunning());
    QCOMPARE(::kill(static_cast<pid_t>(second->process().processId()), signal), 0);
    QCOMPARE(second->waitForExit(), 0);
    QVERIFY(first->isRunning());
}

void TestTavdeskSingleInstance::testStartedHiddenEndsSilently_data()
{
    QTest::addColumn<QString>("argument");

    QTest::addRow("at log-on") << "--autorun";
    QTest::addRow("hidden") << "--hidden";
}

void TestTavdeskSingleInstance::testStartedHiddenEndsSilently()
{
    QFETCH(QString, argument);

    const QString sentinel = QStringLiteral("sentinel");
    auto first = startHelper({QStringLiteral("--window"), QStringLiteral("Tavora"), QStringLiteral("--watch"),
        kShowMessage, QStringLiteral("--watch"), sentinel, QStringLiteral("hold")});
    QVERIFY(first);
    auto second = startTavdesk({argument});
    QCOMPARE(second->waitForExit(), 0);
    QVERIFY2(!second->errorOutput().contains(QLatin1String("TAVDESK_MESSAGE_BOX")), qPrintable(second->errorOutput()));

    // Messages arrive in order: the first one the running instance gets is the test's own.
    const std::unique_ptr<AbstractRegisteredWindowMessages> messages = AbstractRegisteredWindowMessages::create();
    QVERIFY(messages);
    QVERIFY(messages->broadcast(sentinel));
    QCOMPARE(first->waitForLine(QStringLiteral("received")), QStringLiteral("received ") + sentinel);
}

void TestTavdeskSingleInstance::testStartWithoutDisplaySaysSo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("problem");

    const QString unset = QStringLiteral("there is no display to show its window on (DISPLAY is not set)");
    QTest::addRow("a plain start") << QStringList() << QStringList() << unset;
    QTest::addRow("at log-on") << QStringList {"--autorun"} << QStringList() << unset;
    QTest::addRow("hidden") << QStringList {"--hidden"} << QStringList() << unset;
    QTest::addRow("a word and Qt's style") << QStringList {"page", "-style", "fusion"} << QStringList() << unset;
    QTest::addRow("X11 asked for by the environment") << QStringList() << QStringList {"QT_QPA_PLATFORM=xcb"} << unset;
    QTest::addRow("X11 asked for by option") << QStringList {"-platform", "xcb"} << QStringList() << unset;
    QTest::addRow("X11 asked for by long option") << QStringList {"--platform", "xcb"} << QStringList() << unset;
    QTest::addRow("X11 with an option of its own")
        << QStringList {"-platform", "xcb:nicename=1"} << QStringList() << unset;

    // No X server answers there: a DISPLAY left over from an ssh or su session, a server gone.
    const QString gone = unreachableDisplay();
    const QString goneFromVariable
        = QStringLiteral("there is no display to show its window on (DISPLAY \"%1\" cannot be reached)").arg(gone);
    const QString goneFromOption
        = QStringLiteral("there is no display to show its window on (-display \"%1\" cannot be reached)").arg(gone);
    QTest::addRow("stale DISPLAY") << QStringList() << QStringList {"DISPLAY=" + gone} << goneFromVariable;
    QTest::addRow("stale DISPLAY, X11 asked for by the environment")
        << QStringList() << QStringList {"DISPLAY=" + gone, "QT_QPA_PLATFORM=xcb"} << goneFromVariable;
    QTest::addRow("stale DISPLAY, X11 asked for by option")
        << QStringList {"-platform", "xcb"} << QStringList {"DISPLAY=" + gone} << goneFromVariable;
    QTest::addRow("option naming a display that is gone")
        << QStringList {"-display", gone} << QStringList() << goneFromOption;
    // The option is what Qt opens, whatever display the environment names.
    QTest::addRow("option naming a display that is gone, beside a live one")
        << QStringList {"--display", gone} << QStringList {"DISPLAY=" + m_server->display()} << goneFromOption;
    QTest::addRow("not a display name") << QStringList() << QStringList {"DISPLAY=nonsense"}
                                        << QStringLiteral("there is no display to show its window on (DISPLAY "
                                                          "\"nonsense\" cannot be reached)");
    // Qt takes platform names in any case, and tries each of a list in turn; one it has no plugin
    // for is passed over, and without any it would abort.
    QTest::addRow("X11 named in capitals") << QStringList() << QStringList {"QT_QPA_PLATFORM=XCB"} << unset;
    QTest::addRow("X11 named in capitals by option, stale DISPLAY")
        << QStringList {"-platform", "Xcb"} << QStringList {"DISPLAY=" + gone} << goneFromVariable;
    QTest::addRow("X11 in a list with an empty name") << QStringList() << QStringList {"QT_QPA_PLATFORM=xcb;"} << unset;
    QTest::addRow("only empty names") << QStringList() << QStringList {"QT_QPA_PLATFORM=;"}
                                      << QStringLiteral(
                                             "there is no display to show its window on (no platform is named)");
    const QString noSuch = QStringLiteral("there is no display to show its window on (Qt has no platform \"nosuch\")");
    QTest::addRow("a platform Qt does not have") << QStringList {"-platform", "nosuch"} << QStringList() << noSuch;
    QTest::addRow("a platform Qt does not have, by long option")
        << QStringList {"--platform", "nosuch:size=1"} << QStringList() << noSuch;
    QTest::addRow("a platform Qt does not have, beside a live display")
        << QStringList() << QStringList {"QT_QPA_PLATFORM=NoSuch", "DISPLAY=" + m_server->display()}
        << QStringLiteral("there is no display to show its window on (Qt has no platform \"NoSuch\")");
    QTest::addRow("Wayland without its platform")
        << QStringList() << QStringList {"QT_QPA_PLATFORM=wayland"}
        << QStringLiteral("there is no display to show its window on (Qt has no platform \"wayland\")");
    QTest::addRow("Wayland, then X11 without a display")
        << QStringList() << QStringList {"QT_QPA_PLATFORM=wayland;xcb"}
        << QStringLiteral(
               "there is no display to show its window on (Qt has no platform \"wayland\"; DISPLAY is not set)");
    QTest::addRow("Wayland, then X11 on a display that is gone")
        << QStringList {"-platform", "wayland;xcb"} << QStringList {"DISPLAY=" + gone}
        << QStringLiteral("there is no display to show its window on (Qt has no platform \"wayland\"; DISPLAY "
                          "\"%1\" cannot be reached)")
               .arg(gone);
    // Qt's options that need a value, given without one: Qt would silently take the defaults.
    QTest::addRow("platform without a value")
        << QStringList {"-platform"} << QStringList() << QStringLiteral("-platform is given without a value");
    QTest::addRow("platform with an empty value")
        << QStringList {"-platform", ""} << QStringList() << QStringLiteral("-platform is given without a value");
    QTest::addRow("display without a value")
        << QStringList {"-display"} << QStringList() << QStringLiteral("-display is given without a value");
    QTest::addRow("display without a value, beside a live one")
        << QStringList {"page", "-display"} << QStringList {"DISPLAY=" + m_server->display()}
        << QStringLiteral("-display is given without a value");
}

void TestTavdeskSingleInstance::testStartWithoutDisplaySaysSo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
    QFETCH(QString, problem);

    if (problem.contains(QLatin1String("\"wayland\""))
        && QFileInfo::exists(
            QLibraryInfo::location(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so"))) {
        QSKIP("Qt's Wayland platform is installed: it tells its own failures");
    }
    QProcessEnvironment env = environmentWithoutDisplay();
    for (const QString& variable : variables) {
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    }
    QProcess tavdesk;
    tavdesk.setProcessEnvironment(env);
    tavdesk.start(m_tavdesk, arguments);
    QVERIFY(tavdesk.waitForFinished(60000));
    const QString err = QString::fromUtf8(tavdesk.readAllStandardError());
    // One line that names the cause, and an ordinary failure rather than Qt's abort.
    QVERIFY2(tavdesk.exitStatus() == QProcess::NormalExit, qPrintable(err));
    QVERIFY2(tavdesk.exitCode() == 1, qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("Reinstalling")), qPrintable(err));
    QCOMPARE(err, QStringLiteral("tavdesk: ") + problem + QLatin1Char('\n'));
}

void TestTavdeskSingleInstance::testCommandLineAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    const QString usage = QStringLiteral("Usage: tavdesk ");
    const QString version = QStringLiteral("tavdesk 0.1.0.29\n");
    const QString misspelt = QStringLiteral("tavdesk: unknown argument \"--instal\"\n") + usage;
    // Without a display, and beside a running instance on one.
    for (const bool beside : {false, true}) {
        const char* where = beside ? "beside a running instance" : "without a display";
        QTest::addRow("help, %s", where) << QStringList {"--help"} << beside << 0 << usage << QString();
        QTest::addRow("short help, %s", where) << QStringList {"-h"} << beside << 0 << usage << QString();
        QTest::addRow("version, %s", where) << QStringList {"--version"} << beside << 0 << version << QString();
        QTest::addRow("misspelt switch, %s", where) << QStringList {"--instal"} << beside << 2 << QString() << misspelt;
        QTest::addRow("unknown short option, %s", where)
            << QStringList {"-x"} << beside << 2 << QString() << QStringLiteral("tavdesk: unknown argument \"-x\"\n");
        QTest::addRow("help and an unknown option, %s", where) << QStringList {"--help",
            "--bogus"} << beside << 2 << QString() << QStringLiteral("tavdesk: unknown argument \"--bogus\"\n");
        // Help only: nothing is registered.
        QTest::addRow("install and help, %s", where)
            << QStringList {"--install", "--help"} << beside << 0 << usage << QString();
    }
    // What the program and its peers pass still starts it: beside a running instance, quietly.
    QTest::addRow("at log-on") << QStringList {"--autorun"} << true << 0 << QString() << QString();
    QTest::addRow("a switch inside a longer word")
        << QStringList {"--hidden-now"} << true << 0 << QString() << QString();
    QTest::addRow("Qt's options and a word") << QStringList {"-platform", "xcb", "--style=fusion", "-reverse", "page",
        "--hidden"} << true << 0 << QString() << QString();
}

void TestTavdeskSingleInstance::testCommandLineAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, beside);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    const QString sentinel = QStringLiteral("sentinel");
    std::unique_ptr<TestChildProcess> first;
    QProcessEnvironment env = environment();
    if (beside) {
        first = startHelper({QStringLiteral("--window"), QStringLiteral("Tavora"), QStringLiteral("--watch"),
            kShowMessage, QStringLiteral("--watch"), sentinel, QStringLiteral("hold")});
        QVERIFY(first);
    } else {
        env = environmentWithoutDisplay();
    }
    QProcess tavdesk;
    tavdesk.setProcessEnvironment(env);
    tavdesk.start(m_tavdesk, arguments);
    QVERIFY(tavdesk.waitForFinished(60000));
    const QString out = QString::fromUtf8(tavdesk.readAllStandardOutput());
    const QString err = QString::fromUtf8(tavdesk.readAllStandardError());
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tavdesk.exitCode() == exitCode, qPrintable(err));
    if (output.isEmpty()) {
        QCOMPARE(out, QString());
    } else {
        QVERIFY2(out.startsWith(output), qPrintable(out));
    }
    if (!errors.isEmpty()) {
        QVERIFY2(err.startsWith(errors) && err.contains(QStringLiteral("Usage: tavdesk ")), qPrintable(err));
    } else if (exitCode != 0 || !output.isEmpty()) {
        QCOMPARE(err, QString());
    }
    QVERIFY(!QFile::exists(m_fixture->profile().configHome() + QStringLiteral("/autostart/Tavora.desktop")));
    if (beside) {
        // The running instance heard nothing: the first message it gets is the test's own.
        const std::unique_ptr<AbstractRegisteredWindowMessages> messages = AbstractRegisteredWindowMessages::create();
        QVERIFY(messages);
        QVERIFY(messages->broadcast(sentinel));
        QCOMPARE(first->waitForLine(QStringLiteral("received")), QStringLiteral("received ") + sentinel);
    }
}

void TestTavdeskSingleInstance::testClosingInstanceLetsTheNewcomerIn()
{
    auto first = startClosingTavdesk();
    QVERIFY(first);

    auto second = startTavdesk({});
    // The newcomer waits for the closing instance instead of giving up.
    QTest::qWait(1500);
    QVERIFY(second->isRunning());
    first->terminate();

    // Then it is the instance itself and goes through its own start, to its own failure.
    QCOMPARE(second->waitForExit(), 1);
    const QString output = second->errorOutput();
    QVERIFY2(output.contains(kFailureBox), qPrintable(output));
    QVERIFY2(!output.contains(kAnotherInstanceBox), qPrintable(output));
}

void TestTavdeskSingleInstance::testInstanceStuckWhileClosingIsWaitedForThenReported()
{
    auto first = startClosingTavdesk();
    QVERIFY(first);

    auto second = startTavdesk({});
    QCOMPARE(second->waitForExit(90000), 0);
    QVERIFY2(second->errorOutput().contains(kAnotherInstanceBox), qPrintable(second->errorOutput()));
    QVERIFY(first->isRunning());
}

void TestTavdeskSingleInstance::testKilledInstanceLeavesTheWayFree_data()
{
    QTest::addColumn<bool>("realTavdesk");

    QTest::addRow("running instance") << false;
    QTest::addRow("tavdesk in its failure box") << true;
}

void TestTavdeskSingleInstance::testKilledInstanceLeavesTheWayFree()
{
    QFETCH(bool, realTavdesk);

    auto first = realTavdesk ? startClosingTavdesk() : startHelper({QStringLiteral("hold")});
    QVERIFY(first);
    first->kill();

    auto next = startTavdesk({});
    QCOMPARE(next->waitForExit(), 1);
    QVERIFY2(next->errorOutput().contains(kFailureBox), qPrintable(next->errorOutput()));
    QVERIFY2(!next->errorOutput().contains(kAnotherInstanceBox), qPrintable(next->errorOutput()));
}

void TestTavdeskSingleInstance::testFailedStateSetupEndsWithFailureBox()
{
    // A temporary folder the user cannot write to leaves no state to attach to or create.
    const TestUnwritableTemp temp(m_systemTemp, m_fixture->profile().root());
    QVERIFY(temp.isValid());
    TestChildProcess tavdesk(
        temp.launcher(m_tavdesk), temp.launcherArguments(m_tavdesk, {}), temp.environment(environment()));
    QCOMPARE(tavdesk.waitForExit(), 1);
    const QString output = tavdesk.errorOutput();
    QVERIFY2(output.contains(QLatin1String("Failed to initialize app state manager")), qPrintable(output));
    QVERIFY2(output.contains(kFailureBox), qPrintable(output));
    QVERIFY2(!output.contains(kAnotherInstanceBox), qPrintable(output));
}

void TestTavdeskSingleInstance::testEachUserHasTheirOwnInstance()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("needs the superuser to run a process as another user");
    }
    TestOtherUser other(m_systemTemp);
    QVERIFY(other.isValid());
    const QProcessEnvironment mine = other.sharedEnvironment(environment());
    TestChildProcess myInstance(m_helper, {QStringLiteral("hold")}, mine);
    QCOMPARE(myInstance.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));

    // The other user's tavdesk is that user's first instance: it starts, and fails for want of an engine.
    const QProcessEnvironment theirEnvironment = other.environment(environment());
    QProcess settings;
    settings.setProcessEnvironment(theirEnvironment);
    settings.start(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("mkdir -p \"$1\" && cat > \"$1/Tavora.conf\""), QStringLiteral("sh"),
                theirEnvironment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Brenmark")}));
    settings.write(m_failing->settingsText());
    settings.closeWriteChannel();
    QVERIFY(settings.waitForFinished());
    QCOMPARE(settings.exitCode(), 0);
    TestChildProcess theirs(
        TestOtherUser::launcher(), TestOtherUser::launcherArguments(m_tavdesk, {}), theirEnvironment);
    QCOMPARE(theirs.waitForExit(), 1);
    QVERIFY2(theirs.errorOutput().contains(kFailureBox), qPrintable(theirs.errorOutput()));
    QVERIFY2(!theirs.errorOutput().contains(kAnotherInstanceBox), qPrintable(theirs.errorOutput()));

    // This user's second tavdesk meets this user's instance.
    TestChildProcess mySecond(m_tavdesk, {}, mine);
    QCOMPARE(mySecond.waitForExit(), 0);
    QVERIFY2(mySecond.errorOutput().contains(kAnotherInstanceBox), qPrintable(mySecond.errorOutput()));
}

void TestTavdeskSingleInstance::testAnotherUsersOldSharedObjectsCannotLockUsOut()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("needs the superuser to run a process as another user");
    }
    // Another user makes, in the shared temporary folder and the kernel, what this user's state
    // was once named after: a held segment and a semaphore that is never given back.
    TestOtherUser other(m_systemTemp);
    QVERIFY(other.isValid());
    const std::unique_ptr<AbstractProcessToken> token = AbstractProcessToken::openCurrentProcess();
    QVERIFY(token);
    TestChildProcess squatter(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(m_helper, {QStringLiteral("squat"), token->userSidString()}),
        other.environment(environment()));
    QCOMPARE(squatter.waitForLine(QString()), QStringLiteral("squatting"));

    // This user's tavdesk is the first instance all the same: it starts, and fails only for want
    // of an engine, neither hanging nor taking the squatter for a running instance.
    TestChildProcess mine(m_tavdesk, {}, other.sharedEnvironment(environment()));
    QCOMPARE(mine.waitForExit(), 1);
    const QString output = mine.errorOutput();
    QVERIFY2(output.contains(kFailureBox), qPrintable(output));
    QVERIFY2(!output.contains(kAnotherInstanceBox), qPrintable(output));
    QVERIFY2(!output.contains(QLatin1String("Failed to initialize app state manager")), qPrintable(output));
}

void TestTavdeskSingleInstance::testWithoutSessionRuntimeFolderInstancesStillMeet()
{
    // A session without XDG_RUNTIME_DIR (su, a cron job): the program and its companions agree on
    // the private folder that stands in for it.
    QString fallback;
    const QProcessEnvironment env = environmentWithoutRuntimeFolder(&fallback);
    TestChildProcess first(m_helper, {QStringLiteral("hold")}, env);
    QCOMPARE(first.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    const QFileInfo folder(fallback);
    QVERIFY(folder.isDir() && !folder.isSymLink());
    QCOMPARE(folder.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!QDir(fallback).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());

    TestChildProcess second(m_tavdesk, {}, env);
    QCOMPARE(second.waitForExit(), 0);
    QVERIFY2(second.errorOutput().contains(kAnotherInstanceBox), qPrintable(second.errorOutput()));
    QVERIFY(first.isRunning());
}

void TestTavdeskSingleInstance::testUnsoundRuntimeFolderIsRefused()
{
    // Someone made the stand-in folder first, as a link to a folder of their choosing.
    QString fallback;
    const QProcessEnvironment env = environmentWithoutRuntimeFolder(&fallback);
    const QString elsewhere = m_fixture->profile().root() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkdir(elsewhere));
    QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::link(elsewhere, fallback));

    // The start ends at once, saying which folder it refused, and puts nothing there.
    TestChildProcess tavdesk(m_tavdesk, {}, env);
    QCOMPARE(tavdesk.waitForExit(), 1);
    const QString output = tavdesk.errorOutput();
    QVERIFY2(
        output.contains(QStringLiteral("The runtime folder \"%1\" is refused: it is a symbolic link.").arg(fallback)),
        qPrintable(output));
    QVERIFY2(output.contains(kFailureBox), qPrintable(output));
    QVERIFY2(!output.contains(kAnotherInstanceBox), qPrintable(output));
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestTavdeskSingleInstance)
#include "TestTavdeskSingleInstance.moc"
