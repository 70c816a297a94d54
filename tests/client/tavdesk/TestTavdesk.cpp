// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "support/TavdeskProcessFixture.h"
#include "support/TestFailingEngineProgram.h"
#include "support/TestReadOnlyMount.h"

namespace
{
struct Result
{
    int exitCode = -1;
    QString errorOutput;
};
} // namespace

/** The tavdesk program itself, run as a child process in a scratch profile. */
class TestTavdesk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testInstallRegistersAutostartThatRunsTheProgram();
    void testInstallSwitchesNeedNoDisplay();
    void testInstallSwitchSequence_data();
    void testInstallSwitchSequence();
    void testFailedEngineCheckEndsTheStart_data();
    void testFailedEngineCheckEndsTheStart();
    void testSettingsFileIsPrivate_data();
    void testSettingsFileIsPrivate();
    void testPathNotCarriedEndsBeforeWriting_data();
    void testPathNotCarriedEndsBeforeWriting();
    void testHomeFromPasswordDatabase();
    void testUnusableHomeToldOnce();

private:
    /** The names in folder, as the bytes the system holds. */
    static QList<QByteArray> namesIn(const QByteArray& folder);

    /** Runs program on the offscreen platform, or as from a terminal without any display. */
    Result run(const QString& program, const QStringList& arguments, bool display = true);
    QString entryPath() const;
    QString settingsPath() const;

    const TestEnvironment& profile() const;

    std::unique_ptr<TavdeskProcessFixture> m_fixture;
    const QString m_tavdesk = QStringLiteral(TAV_BIN_DIR "/tavdesk");
};

void TestTavdesk::init()
{
    m_fixture = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestTavdesk::cleanup()
{
    m_fixture.reset();
}

const TestEnvironment& TestTavdesk::profile() const
{
    return m_fixture->profile();
}

Result TestTavdesk::run(const QString& program, const QStringList& arguments, bool display)
{
    QProcessEnvironment env = m_fixture->environment();
    if (display) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const QString& name :
            {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")}) {
            env.remove(name);
        }
    }
    m_fixture->setProgram(program);
    Result result;
    result.exitCode = m_fixture->run(arguments, env);
    result.errorOutput = m_fixture->errorOutput();
    return result;
}

QString TestTavdesk::entryPath() const
{
    return profile().configHome() + QStringLiteral("/autostart/Tavora.desktop");
}

QString TestTavdesk::settingsPath() const
{
    return profile().configHome() + QStringLiteral("/Brenmark/Tavora.conf");
}

void TestTavdesk::testInstallRegistersAutostartThatRunsTheProgram()
{
    // The program lives in a folder whose name needs quoting.
    const QString folder = profile().root() + QStringLiteral("/Program Files/Tavora \"beta\" $1");
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/tavdesk");
    QVERIFY(QFile::copy(m_tavdesk, program));

    const Result install = run(program, {QStringLiteral("--install")});
    QCOMPARE(install.exitCode, 0);
    QVERIFY(!install.errorOutput.contains(QLatin1String("TAVDESK_MESSAGE_BOX")));
    QVERIFY(QFile::exists(entryPath()));
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QCOMPARE(QProcess::execute(QStringLiteral("desktop-file-validate"), {entryPath()}), 0);
    }

    if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
        // Put a recorder where the program was and let the desktop's launcher start the entry.
        const QString record = profile().root() + QStringLiteral("/record");
        QVERIFY(QFile::remove(program));
        QFile recorder(program);
        QVERIFY(recorder.open(QIODevice::WriteOnly));
        recorder.write("#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > '" + record.toUtf8() + "'\n");
        recorder.close();
        QVERIFY(recorder.setPermissions(recorder.permissions() | QFileDevice::ExeOwner));
        QProcessEnvironment env = profile().processEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        QProcess gio;
        gio.setProcessEnvironment(env);
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), entryPath()});
        QVERIFY(gio.waitForFinished(30000));
        QCOMPARE(gio.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 15000);
        QFile recorded(record);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QCOMPARE(recorded.readAll(), program.toUtf8() + QByteArray("\0--autorun\0", 11));
    }

    const Result uninstall = run(m_tavdesk, {QStringLiteral("--uninstall")});
    QCOMPARE(uninstall.exitCode, 0);
    QVERIFY(!QFile::exists(entryPath()));
}

void TestTavdesk::testInstallSwitchesNeedNoDisplay()
{
    // An install script, or a terminal on a machine without X.
    const Result install = run(m_tavdesk, {QStringLiteral("--install")}, false);
    QVERIFY2(install.exitCode == 0, qPrintable(install.errorOutput));
    QVERIFY(QFile::exists(entryPath()));
    // The entry shows the icon that the install puts in the icon theme.
    QFile entry(entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().split('\n').contains("Icon=tavdesk"));
    entry.close();

    const Result uninstall = run(m_tavdesk, {QStringLiteral("--uninstall")}, false);
    QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.errorOutput));
    QVERIFY(!QFile::exists(entryPath()));
}

void TestTavdesk::testInstallSwitchSequence_data()
{
    // Each step: a switch for the program, or "off" for the user switching autorun off.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("registered");

    QTest::addRow("install") << QStringList {"--install"} << true;
    QTest::addRow("install again after switching off") << QStringList {"--install", "off", "--install"} << false;
    QTest::addRow("uninstall clears the once flag") << QStringList {"--install", "--uninstall", "--install"} << true;
    QTest::addRow("both switches at once") << QStringList {"--uninstall --install"} << true;
}

void TestTavdesk::testInstallSwitchSequence()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, registered);

    for (const QString& step : steps) {
        if (step == QLatin1String("off")) {
            QVERIFY(QFile::remove(entryPath()));
            continue;
        }
        const Result result = run(m_tavdesk, step.split(QLatin1Char(' ')));
        QCOMPARE(result.exitCode, 0);
    }
    QCOMPARE(QFile::exists(entryPath()), registered);
}

void TestTavdesk::testFailedEngineCheckEndsTheStart_data()
{
    QTest::addColumn<bool>("withDownloads");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("failureBox");

    // The installer is downloaded and run, and fails: the program cannot go on.
    QTest::addRow("installer fails")
        << true << "TAVDESK_MESSAGE_BOX\tTavora\t3\tApp has failed to initialize. Please reinstall." << true;
    // Without the downloads plug-in nothing is fetched: the user may retry, and gives up.
    QTest::addRow("no downloads plug-in")
        << false << "TAVDESK_MESSAGE_BOX\tConnection error\t3\tPlease check your internet connection and try again."
        << false;
}

void TestTavdesk::testFailedEngineCheckEndsTheStart()
{
    QFETCH(bool, withDownloads);
    QFETCH(QString, box);
    QFETCH(bool, failureBox);

    // A program folder without the browser engine.
    std::unique_ptr<TestFailingEngineProgram> failing;
    QString program;
    if (withDownloads) {
        failing = std::make_unique<TestFailingEngineProgram>(QStringLiteral(TAV_BIN_DIR));
        QVERIFY(failing->isValid());
        failing->applyTo(m_fixture->settings());
        program = failing->program();
    } else {
        const QString folder = profile().root() + QStringLiteral("/program");
        QVERIFY(QDir().mkpath(folder));
        program = folder + QStringLiteral("/tavdesk");
        QVERIFY(QFile::copy(m_tavdesk, program));
    }
    const Result result = run(program, {});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errorOutput.contains(box), qPrintable(result.errorOutput));
    QCOMPARE(result.errorOutput.contains(QStringLiteral("App has failed to initialize.")), failureBox);

    // A new installation got its id; the web UI never showed, so the next start is a first run too.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}$"))
                .match(settings.value(QStringLiteral("uuid")).toString())
                .hasMatch());
    QCOMPARE(settings.value(QStringLiteral("FirstRun")).toBool(), true);
    QVERIFY(!settings.contains(QStringLiteral("LastVersionRun")));

    // The id stays the same on the next start.
    const QString uuid = settings.value(QStringLiteral("uuid")).toString();
    QCOMPARE(run(program, {}).exitCode, 1);
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("uuid")).toString(), uuid);
}

void TestTavdesk::testSettingsFileIsPrivate_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addRow("first start") << false;
    QTest::addRow("file left readable by all") << true;
}

void TestTavdesk::testSettingsFileIsPrivate()
{
    QFETCH(bool, existing);
    const QFileDevice::Permissions ownerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (existing) {
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\naccountPwd=secret\n");
        file.close();
        QVERIFY(file.setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    // The settings hold the account password: no one else may read them.
    QCOMPARE(run(m_tavdesk, {QStringLiteral("--install")}).exitCode, 0);
    QCOMPARE(QFile::permissions(settingsPath()), ownerOnly);
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QVERIFY(settings.value(QStringLiteral("autorunRegisteredOnce")).toBool());
    QCOMPARE(settings.value(QStringLiteral("accountPwd")).toString(), existing ? QStringLiteral("secret") : QString());
}

QList<QByteArray> TestTavdesk::namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            names << name;
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void TestTavdesk::testPathNotCarriedEndsBeforeWriting_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("told");

    QTest::addRow("the program folder") << "program"
                                        << "the program ";
    QTest::addRow("the home") << "home"
                              << "HOME ";
    QTest::addRow("the data folder") << "data"
                                     << "XDG_DATA_HOME ";
}

void TestTavdesk::testPathNotCarriedEndsBeforeWriting()
{
    QFETCH(QString, moved);
    QFETCH(QString, told);

    // A folder "caf\xe9" (Latin-1) on a system whose locale is UTF-8: a name the system holds
    // that no text names. Made and used through the shell, which passes the bytes as they are.
    const QString root = profile().root() + QStringLiteral("/odd");
    QVERIFY(QDir().mkpath(root));
    // Qt cannot name what is inside, and so cannot remove it with the profile: the shell does.
    const auto removeOdd = qScopeGuard([&root] {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), root});
    });
    const QString script
        = QStringLiteral("d=\"$1/caf$(printf '\\351')\"; mkdir -p \"$d/home\" || exit 90; program=\"$2\"\n"
                         "case $3 in\n"
                         "program) cp \"$2\" \"$d/tavdesk\" && program=\"$d/tavdesk\" || exit 91;;\n"
                         "home) export HOME=\"$d/home\"; unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME;;\n"
                         "data) export XDG_DATA_HOME=\"$d/home\";;\n"
                         "esac\n"
                         "exec \"$program\"\n");
    QProcessEnvironment env = m_fixture->environment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_fixture->setProgram(QStringLiteral("/bin/sh"));
    const QStringList configBefore = QDir(profile().configHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const int exitCode
        = m_fixture->run({QStringLiteral("-c"), script, QStringLiteral("sh"), root, m_tavdesk, moved}, env);
    const QString errors = m_fixture->errorOutput();

    // One line that names the path, its odd byte shown, and an end before anything is written.
    QCOMPARE(exitCode, 1);
    QVERIFY2(
        errors.contains(QStringLiteral("tavdesk: ") + told + root + QStringLiteral("/caf\\xe9")), qPrintable(errors));
    QCOMPARE(errors.trimmed().count(QLatin1Char('\n')), 0);
    const QByteArray odd = QFile::encodeName(root) + "/caf\xe9";
    QCOMPARE(namesIn(QFile::encodeName(root)), QList<QByteArray>({QByteArray("caf\xe9")}));
    QVERIFY(namesIn(odd).contains("home"));
    QVERIFY(namesIn(odd + "/home").isEmpty());
    QCOMPARE(QDir(profile().configHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), configBefore);
}

void TestTavdesk::testHomeFromPasswordDatabase()
{
    if (::geteuid() != 0) {
        QSKIP("putting a scratch home in the password database's place needs the superuser");
    }
    // Where the root is not a mount point (a bare chroot), no mount namespace can be made private,
    // and mounts made in one would reach the machine's own.
    if (QProcess::execute(QStringLiteral("unshare"),
            {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                QStringLiteral("true")})
        != 0) {
        QSKIP("needs a private mount namespace, which cannot be made here");
    }
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user != nullptr && user->pw_dir != nullptr);
    const QString passwordHome = QFile::decodeName(user->pw_dir);

    // In a mount namespace of its own: the scratch home over the user's home, everything else
    // read-only, so that nothing can land in "/" or anywhere but that home.
    const QString home = profile().root() + QStringLiteral("/password-home");
    QVERIFY(QDir().mkpath(home));
    const QString script
        = QStringLiteral("mount --bind \"$1\" \"$2\" && mount --rbind / / && mount -o remount,bind,ro / "
                         "|| exit 90\nexec env -i PATH=/usr/bin:/bin \"$3\" --install\n");
    m_fixture->setProgram(QStringLiteral("unshare"));
    const int exitCode = m_fixture->run({QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                            QStringLiteral("private"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                            script, QStringLiteral("sh"), home, passwordHome, m_tavdesk},
        m_fixture->environment());
    const QString errors = m_fixture->errorOutput();
    QVERIFY2(exitCode == 0, qPrintable(errors));
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/autostart/Tavora.desktop")));
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/Brenmark/Tavora.conf")));
}

void TestTavdesk::testUnusableHomeToldOnce()
{
    // A home on a read-only medium, with nothing of the program in it yet.
    const QString home = profile().root() + QStringLiteral("/read-only-home");
    QVERIFY(QDir().mkpath(home));
    TestReadOnlyMount readOnly(home);
    if (!readOnly.isValid()) {
        QSKIP(qPrintable(readOnly.errorString()));
    }
    QProcessEnvironment env = m_fixture->environment();
    env.insert(QStringLiteral("HOME"), home);
    for (const QString& name :
        {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"), QStringLiteral("XDG_CACHE_HOME")}) {
        env.remove(name);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_fixture->setProgram(m_tavdesk);
    const int exitCode = m_fixture->run({}, env);
    const QString errors = m_fixture->errorOutput().trimmed();
    QCOMPARE(exitCode, 1);
    QVERIFY2(errors.startsWith(QStringLiteral("tavdesk: cannot make ") + home), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1Char('\n')), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestTavdesk)
#include "TestTavdesk.moc"
