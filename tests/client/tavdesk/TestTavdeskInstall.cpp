// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestOtherUser.h"

namespace
{
constexpr int kInstallWaitMs = 120000;
const QString kBuildDir = QStringLiteral(TAV_BUILD_DIR);
const QString kUninstallScript = QStringLiteral(TAV_BUILD_DIR "/tavdesk-uninstall.cmake");

/** What a run of a program said and how it ended. */
struct Outcome
{
    int exitCode = -1;
    QString said;
};

Outcome runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
    const QString& workingDirectory = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Outcome outcome;
    if (process.waitForFinished(kInstallWaitMs) && process.exitStatus() == QProcess::NormalExit) {
        outcome.exitCode = process.exitCode();
    }
    outcome.said = QString::fromUtf8(process.readAll());
    return outcome;
}

Outcome runCmake(
    const QStringList& arguments, const QProcessEnvironment& environment, const QString& workingDirectory = QString())
{
    return runProgram(QStringLiteral(TAV_CMAKE_COMMAND), arguments, environment, workingDirectory);
}

Outcome install(const QString& prefix, const QProcessEnvironment& environment)
{
    return runCmake({QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefix}, environment);
}

Outcome uninstall(const QString& prefix, const QProcessEnvironment& environment)
{
    return runCmake({QStringLiteral("-D"), QStringLiteral("PREFIX=") + prefix, QStringLiteral("-P"), kUninstallScript},
        environment);
}

bool writeFile(const QString& path)
{
    return QDir().mkpath(QFileInfo(path).path()) && TestFiles::write(path, "the user's own\n");
}

/** Files a user adds to a prefix after the install, some in folders the install made. */
const QStringList kUserFiles {QStringLiteral("notes.txt"), QStringLiteral("share/mydocs/notes.txt"),
    QStringLiteral("share/applications/other.desktop"), QStringLiteral("lib/other/library.so"),
    QStringLiteral("bin/other")};

/** The entries not in made, with every folder that holds one of them. */
QStringList notMadeBy(const QStringList& entries, const QStringList& made)
{
    QStringList kept;
    for (const QString& entry : entries) {
        if (made.contains(entry)) {
            continue;
        }
        QString path = entry;
        while (!path.isEmpty() && path != QLatin1String(".")) {
            if (!kept.contains(path)) {
                kept << path;
            }
            path = QFileInfo(path).path();
        }
    }
    kept.sort();
    return kept;
}
} // namespace

/**
 * The project's install and uninstall as a user runs them, into scratch prefixes and homes of
 * every name a user may give, with the program's start-at-log-on switched on in between.
 */
class TestTavdeskInstall : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testUninstallRemovesWhatTheInstallMadeOnly_data();
    void testUninstallRemovesWhatTheInstallMadeOnly();
    void testPrefixTheRecordsCannotKeepIsRefused_data();
    void testPrefixTheRecordsCannotKeepIsRefused();
    void testRecordOfAnotherPrefixIsRefused();
    void testFoldersRecordedOutsideThePrefixStay_data();
    void testFoldersRecordedOutsideThePrefixStay();
    void testRecordThatIsNoPlainFileBlocksNothing_data();
    void testRecordThatIsNoPlainFileBlocksNothing();
    void testRelativeXdgFoldersAreIgnored();
    void testStagedUninstallAimsAtTheStage();
    void testInstallByAnotherUserFromBuildOfRoot();

private:
    std::unique_ptr<TestEnvironment> m_profile;
};

void TestTavdeskInstall::init()
{
    m_profile = std::make_unique<TestEnvironment>();
    QVERIFY(m_profile->isValid());
}

void TestTavdeskInstall::cleanup()
{
    m_profile.reset();
}

void TestTavdeskInstall::testUninstallRemovesWhatTheInstallMadeOnly_data()
{
    QTest::addColumn<QString>("home");
    // Relative to the home.
    QTest::addColumn<QString>("prefix");
    // The XDG folders elsewhere than below the home.
    QTest::addColumn<bool>("xdgElsewhere");
    QTest::addColumn<bool>("userFiles");
    // Named to the uninstall, or taken from the build's record of its last install.
    QTest::addColumn<bool>("named");
    // The folder (relative to the home) that the prefix is a link to; none when empty.
    QTest::addColumn<QString>("linkedTo");

    QTest::addRow("brackets") << "home"
                              << "apps[1]" << true << true << true << QString();
    QTest::addRow("brackets, nothing added") << "home"
                                             << "apps[1]" << true << false << true << QString();
    QTest::addRow("brackets, recorded") << "home"
                                        << "apps[1]" << false << true << false << QString();
    QTest::addRow("an open bracket") << "home"
                                     << "apps[" << true << true << true << QString();
    QTest::addRow("star") << "home"
                          << "apps*" << true << true << true << QString();
    QTest::addRow("question mark") << "home"
                                   << "apps?" << true << true << true << QString();
    QTest::addRow("semicolon, recorded") << "home"
                                         << "a;b" << true << true << false << QString();
    QTest::addRow("percent") << "home"
                             << "100%" << true << true << true << QString();
    QTest::addRow("letters beyond ASCII") << "home" << QString::fromUtf8("äpps") << false << true << true << QString();
    QTest::addRow("letters beyond ASCII, recorded, nothing added")
        << "home" << QString::fromUtf8("äpps") << false << false << false << QString();
    QTest::addRow("home with a space and letters beyond ASCII")
        << QString::fromUtf8("Jürgen Müller") << ".local" << false << true << true << QString();
    QTest::addRow("home with a space, nothing added") << "Jo Doe"
                                                      << ".local" << true << false << false << QString();
    QTest::addRow("parents that do not exist yet") << "home"
                                                   << "new/er/apps" << true << false << true << QString();
    QTest::addRow("parents that do not exist yet, recorded") << "home"
                                                             << "new/er/apps" << true << false << false << QString();
    QTest::addRow("doubled and trailing slashes") << "home"
                                                  << "new//apps//" << true << false << true << QString();
    // Characters the Exec line of the start-at-log-on entry quotes or escapes: in the prefix
    // itself, or in the folder it leads to, which the running program names as its place.
    QTest::addRow("quote, dollar, backtick and space")
        << "home" << QStringLiteral("quote/a\"b$c`d e'f") << true << true << true << QString();
    QTest::addRow("a link to a folder with a tab") << "home"
                                                   << "apps" << true << true << true << QStringLiteral("real\tapps");
    QTest::addRow("a link to a folder with a newline, recorded")
        << "home"
        << "apps" << true << false << false << QStringLiteral("real\napps");
    QTest::addRow("a link to a folder with a carriage return")
        << "home"
        << "apps" << true << true << true << QStringLiteral("real\rapps");
    QTest::addRow("a link to a folder with a backslash")
        << "home"
        << "apps" << true << false << true << QStringLiteral("real\\apps");
}

void TestTavdeskInstall::testUninstallRemovesWhatTheInstallMadeOnly()
{
    QFETCH(QString, home);
    QFETCH(QString, prefix);
    QFETCH(bool, xdgElsewhere);
    QFETCH(bool, userFiles);
    QFETCH(bool, named);
    QFETCH(QString, linkedTo);

    if (!named && !QFileInfo(kBuildDir).isWritable()) {
        QSKIP("the build folder is not this user's to write: no install from it is recorded there");
    }
    const QString homePath = m_profile->root() + QLatin1Char('/') + home;
    QVERIFY(QDir().mkpath(homePath));
    const QString prefixPath = homePath + QLatin1Char('/') + prefix;
    if (!linkedTo.isEmpty()) {
        QVERIFY(QDir().mkpath(homePath + QLatin1Char('/') + linkedTo));
        QVERIFY(QFile::link(linkedTo, prefixPath));
    }
    QProcessEnvironment env = m_profile->processEnvironment();
    env.insert(QStringLiteral("HOME"), homePath);
    env.remove(QStringLiteral("DISPLAY"));
    QString configHome = m_profile->configHome();
    if (!xdgElsewhere) {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            env.remove(QString::fromLatin1(name));
        }
        configHome = homePath + QStringLiteral("/.config");
    }

    const Outcome install
        = runCmake({QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefixPath}, env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.said));
    // This install's record, before anything else installs from the build.
    const QString manifest = m_profile->root() + QStringLiteral("/install_manifest.txt");
    QVERIFY(QFile::copy(kBuildDir + QStringLiteral("/install_manifest.txt"), manifest));
    const QStringList installed = TestFiles::entriesBelow(prefixPath);

    // The user switches start at log-on on and adds files of their own.
    const Outcome switchedOn
        = runProgram(prefixPath + QStringLiteral("/bin/tavdesk"), {QStringLiteral("--install")}, env);
    QVERIFY2(switchedOn.exitCode == 0, qPrintable(switchedOn.said));
    const QString autostart = configHome + QStringLiteral("/autostart/Tavora.desktop");
    QVERIFY(QFileInfo::exists(autostart));
    if (userFiles) {
        for (const QString& file : kUserFiles) {
            QVERIFY2(writeFile(prefixPath + QLatin1Char('/') + file), qPrintable(file));
        }
    }
    // Also what the program keeps in the data folders, where they lie in the prefix (~/.local).
    const QStringList usersOwn = notMadeBy(TestFiles::entriesBelow(prefixPath), installed);

    QStringList arguments;
    if (named) {
        arguments << QStringLiteral("-D") << QStringLiteral("PREFIX=") + prefixPath;
    } else {
        arguments << QStringLiteral("-D") << QStringLiteral("TAV_INSTALL_MANIFEST=") + manifest;
    }
    arguments << QStringLiteral("-P") << kUninstallScript;
    const Outcome uninstall = runCmake(arguments, env);
    QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.said));

    // What the user added stays with its folders; everything the install made is gone, the
    // prefix too when nothing else is in it.
    if (!usersOwn.isEmpty() || !linkedTo.isEmpty()) {
        // A prefix that leads elsewhere is the user's link, and stays with the folder it leads to.
        QCOMPARE(TestFiles::entriesBelow(prefixPath), usersOwn);
    } else {
        // With the folders the install made on the way to it.
        const QString made = homePath + QLatin1Char('/') + prefix.section(QLatin1Char('/'), 0, 0);
        QVERIFY2(!QFileInfo::exists(made), qPrintable(TestFiles::entriesBelow(made).join(QLatin1Char(' '))));
    }
    // The start at log-on went, with the folder made for it; the user's settings stay, named
    // where they are.
    QVERIFY(!QFileInfo::exists(autostart));
    QVERIFY(!QFileInfo::exists(QFileInfo(autostart).path()));
    QVERIFY(QFileInfo::exists(configHome + QStringLiteral("/Brenmark/Tavora.conf")));
    QVERIFY2(uninstall.said.contains(configHome + QStringLiteral("/Brenmark (settings)")), qPrintable(uninstall.said));
}

void TestTavdeskInstall::testPrefixTheRecordsCannotKeepIsRefused_data()
{
    // "%1" is a folder that holds a user's own folder "victim" beside the prefix.
    QTest::addColumn<QString>("prefix");
    // DESTDIR; none when empty.
    QTest::addColumn<QString>("stage");
    // How the refusal names the character.
    QTest::addColumn<QString>("character");

    QTest::addRow("newline, leading to another folder")
        << QStringLiteral("%1/p\n%1/victim") << QString() << QStringLiteral("a newline (\\n)");
    QTest::addRow("tab") << QStringLiteral("%1/ap\tps") << QString() << QStringLiteral("a tab (\\t)");
    QTest::addRow("carriage return") << QStringLiteral("%1/ap\rps") << QString()
                                     << QStringLiteral("a carriage return (\\r)");
    QTest::addRow("backslash") << QStringLiteral("%1/quote/a\\b\"c$d") << QString()
                               << QStringLiteral("a backslash (\\)");
    QTest::addRow("escape") << QStringLiteral("%1/apps\x1b[1m") << QString()
                            << QStringLiteral("a control character (0x1b)");
    QTest::addRow("delete") << QStringLiteral("%1/apps\x7f") << QString()
                            << QStringLiteral("a control character (0x7f)");
    // The records name the folders below the prefix by its path as given: a ".." there leads out
    // of it, past the folder before it, which the install would make.
    QTest::addRow("a .. component") << QStringLiteral("%1/new/../victim") << QString() << QStringLiteral("\"..\"");
    QTest::addRow("a . component") << QStringLiteral("%1/p/./apps") << QString() << QStringLiteral("\".\"");
    QTest::addRow("a .. at the end") << QStringLiteral("%1/victim/bin/..") << QString() << QStringLiteral("\"..\"");
    QTest::addRow("relative") << QStringLiteral("new/apps") << QString() << QStringLiteral("full path");
    QTest::addRow("newline in the stage")
        << QStringLiteral("/usr/local") << QStringLiteral("%1/stage\n%1/victim") << QStringLiteral("a newline (\\n)");
}

void TestTavdeskInstall::testPrefixTheRecordsCannotKeepIsRefused()
{
    // One line a path is how CMake's record and the install's own are read, and CMake's file
    // commands take a backslash for a separator: such a prefix goes nowhere, in either direction.
    QFETCH(QString, prefix);
    QFETCH(QString, stage);
    QFETCH(QString, character);

    const QString base = m_profile->root() + QStringLiteral("/base");
    prefix = prefix.arg(base);
    if (!stage.isEmpty()) {
        stage = stage.arg(base);
    }
    for (const char* folder : {"p", "victim/bin", "victim/share"}) {
        QVERIFY(QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder)));
    }
    QVERIFY(writeFile(base + QStringLiteral("/victim/lib/tavdesk/notes.txt")));
    const QStringList before = TestFiles::entriesBelow(base);
    QProcessEnvironment env = m_profile->processEnvironment();
    if (!stage.isEmpty()) {
        env.insert(QStringLiteral("DESTDIR"), stage);
    }

    // A relative prefix is taken in the folder the command runs in.
    const Outcome installed
        = runCmake({QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefix}, env, base);
    QVERIFY2(installed.exitCode > 0, qPrintable(installed.said));
    QVERIFY2(installed.said.simplified().contains(character), qPrintable(installed.said));
    QCOMPARE(TestFiles::entriesBelow(base), before);
    // Other tests may install from the build meanwhile, but none below base.
    QVERIFY(!TestFiles::read(kBuildDir + QStringLiteral("/install_manifest.txt")).contains(base.toUtf8()));

    const Outcome uninstalled = runCmake(
        {QStringLiteral("-D"), QStringLiteral("PREFIX=") + prefix, QStringLiteral("-P"), kUninstallScript}, env, base);
    QVERIFY2(uninstalled.exitCode > 0, qPrintable(uninstalled.said));
    QVERIFY2(uninstalled.said.simplified().contains(character), qPrintable(uninstalled.said));
    QCOMPARE(TestFiles::entriesBelow(base), before);
}

void TestTavdeskInstall::testRecordOfAnotherPrefixIsRefused()
{
    // CMake's record of an install into "<base>/p<newline><base>/victim", as an earlier version
    // made it: every path falls apart into "<base>/p" and a path below "<base>/victim", where the
    // user keeps a copy of the program of their own.
    const QString base = m_profile->root() + QStringLiteral("/base");
    const QString victim = base + QStringLiteral("/victim");
    QByteArray record;
    for (const char* file : {"bin/tavdesk", "lib/tavdesk/tavdesk", "share/applications/tavdesk.desktop"}) {
        QVERIFY(writeFile(victim + QLatin1Char('/') + QLatin1String(file)));
        record += (base + QStringLiteral("/p\n") + victim + QLatin1Char('/') + QLatin1String(file) + QLatin1Char('\n'))
                      .toUtf8();
    }
    QVERIFY(writeFile(victim + QStringLiteral("/lib/tavdesk/notes.txt")));
    const QString manifest = m_profile->root() + QStringLiteral("/install_manifest.txt");
    QVERIFY(TestFiles::write(manifest, record));
    const QStringList before = TestFiles::entriesBelow(base);

    const Outcome uninstall = runCmake({QStringLiteral("-D"), QStringLiteral("TAV_INSTALL_MANIFEST=") + manifest,
                                           QStringLiteral("-P"), kUninstallScript},
        m_profile->processEnvironment());
    QVERIFY2(uninstall.exitCode > 0, qPrintable(uninstall.said));
    QVERIFY2(uninstall.said.contains(base + QStringLiteral("/p")), qPrintable(uninstall.said));
    QCOMPARE(TestFiles::entriesBelow(base), before);
}

void TestTavdeskInstall::testFoldersRecordedOutsideThePrefixStay_data()
{
    // A line added to the install's record of the folders it made: "%1" is the folder that holds
    // the prefix "%1/p" and the user's own empty folders "victim" and "pvictim".
    QTest::addColumn<QString>("line");

    QTest::addRow("a .. leading out of the prefix") << QStringLiteral("%1/p/bin/../../victim");
    QTest::addRow("a folder beside the prefix") << QStringLiteral("%1/victim");
    QTest::addRow("a folder of the same start") << QStringLiteral("%1/pvictim");
    QTest::addRow("a relative path") << QStringLiteral("victim");
}

void TestTavdeskInstall::testFoldersRecordedOutsideThePrefixStay()
{
    QFETCH(QString, line);

    const QString base = m_profile->root() + QStringLiteral("/base");
    const QString prefix = base + QStringLiteral("/p");
    for (const char* folder : {"victim", "pvictim"}) {
        QVERIFY(QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder)));
    }
    const QProcessEnvironment env = m_profile->processEnvironment();
    const Outcome installed = install(prefix, env);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.said));
    // First, so that every folder on its way is still there when the uninstall reads it.
    const QString record = prefix + QStringLiteral("/lib/tavdesk/.install-folders");
    QVERIFY(TestFiles::write(record, line.arg(base).toUtf8() + '\n' + TestFiles::read(record)));

    const Outcome uninstalled = runCmake(
        {QStringLiteral("-D"), QStringLiteral("PREFIX=") + prefix, QStringLiteral("-P"), kUninstallScript}, env, base);
    QVERIFY2(uninstalled.exitCode == 0, qPrintable(uninstalled.said));
    QCOMPARE(TestFiles::entriesBelow(base), QStringList({QStringLiteral("pvictim"), QStringLiteral("victim")}));
}

void TestTavdeskInstall::testRecordThatIsNoPlainFileBlocksNothing_data()
{
    // Where the record lies: "%1" is the prefix, "%2" the user's config folder, "%3" a scratch
    // folder; the record the uninstall is given when named by -D TAV_INSTALL_MANIFEST.
    QTest::addColumn<QString>("record");
    // A FIFO there, or else a link to a file of the user's beside the prefix.
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("givenToUninstall");
    // What stays below the folder of the prefix besides the user's file.
    QTest::addColumn<QStringList>("kept");

    // In place of the record of the folders made, which is lost then: the folders it listed stay.
    const QStringList unrecorded {QStringLiteral("p"), QStringLiteral("p/bin"), QStringLiteral("p/lib"),
        QStringLiteral("p/share"), QStringLiteral("p/share/applications")};
    QTest::addRow("folders made, a FIFO")
        << QStringLiteral("%1/lib/tavdesk/.install-folders") << true << false << unrecorded;
    QTest::addRow("folders made, a link")
        << QStringLiteral("%1/lib/tavdesk/.install-folders") << false << false << unrecorded;
    QTest::addRow("taskwarden's unit, a FIFO")
        << QStringLiteral("%1/lib/systemd/system/taskwarden.service") << true << false
        << QStringList {QStringLiteral("p"), QStringLiteral("p/lib"), QStringLiteral("p/lib/systemd"),
               QStringLiteral("p/lib/systemd/system"), QStringLiteral("p/lib/systemd/system/taskwarden.service")};
    QTest::addRow("start-at-log-on entry, a FIFO")
        << QStringLiteral("%2/autostart/Tavora.desktop") << true << false << QStringList();
    QTest::addRow("the install's record, a FIFO")
        << QStringLiteral("%3/install_manifest.txt") << true << true << QStringList();
    QTest::addRow("the install's record, a link")
        << QStringLiteral("%3/install_manifest.txt") << false << true << QStringList();
}

void TestTavdeskInstall::testRecordThatIsNoPlainFileBlocksNothing()
{
    // Nothing waits for a writer of a FIFO, and nothing is written through a link out of the prefix.
    QFETCH(QString, record);
    QFETCH(bool, fifo);
    QFETCH(bool, givenToUninstall);
    QFETCH(QStringList, kept);

    const QString base = m_profile->root() + QStringLiteral("/base");
    const QString prefix = base + QStringLiteral("/p");
    const QString usersFile = base + QStringLiteral("/notes.txt");
    QVERIFY(writeFile(usersFile));
    const QProcessEnvironment env = m_profile->processEnvironment();
    const Outcome installed = install(prefix, env);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.said));

    record.replace(QStringLiteral("%1"), prefix)
        .replace(QStringLiteral("%2"), m_profile->configHome())
        .replace(QStringLiteral("%3"), m_profile->root());
    QVERIFY(QDir().mkpath(QFileInfo(record).path()));
    QFile::remove(record);
    QVERIFY(fifo ? TestFiles::makeFifo(record) : QFile::link(usersFile, record));
    // An install over it, which makes again the icon's folders the user removed, then the uninstall.
    QVERIFY(QDir(prefix + QStringLiteral("/share/icons")).removeRecursively());
    const Outcome reinstalled = install(prefix, env);
    QVERIFY2(reinstalled.exitCode == 0, qPrintable(reinstalled.said));
    if (givenToUninstall) {
        const Outcome refused = runCmake({QStringLiteral("-D"), QStringLiteral("TAV_INSTALL_MANIFEST=") + record,
                                             QStringLiteral("-P"), kUninstallScript},
            env);
        QVERIFY2(refused.exitCode > 0, qPrintable(refused.said));
        QVERIFY2(refused.said.contains(QStringLiteral("No install of tavdesk is known")), qPrintable(refused.said));
        QVERIFY(QFileInfo::exists(prefix + QStringLiteral("/lib/tavdesk/tavdesk")));
    }
    const Outcome uninstalled = uninstall(prefix, env);
    QVERIFY2(uninstalled.exitCode == 0, qPrintable(uninstalled.said));

    QCOMPARE(TestFiles::read(usersFile), QByteArray("the user's own\n"));
    kept << QStringLiteral("notes.txt");
    kept.sort();
    QCOMPARE(TestFiles::entriesBelow(base), kept);
}

void TestTavdeskInstall::testRelativeXdgFoldersAreIgnored()
{
    // The XDG rules ignore a folder variable that is no full path: the start-at-log-on entry and
    // the settings go to the home's own folders, where the uninstall looks, and nothing lands in
    // the folder the program was started in.
    const QString home = m_profile->root() + QStringLiteral("/home");
    const QString startedIn = m_profile->root() + QStringLiteral("/started in");
    const QString prefix = m_profile->root() + QStringLiteral("/p");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(startedIn));
    QProcessEnvironment env = m_profile->processEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("DISPLAY"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        env.insert(QString::fromLatin1(name), QStringLiteral("relative/") + QString::fromLatin1(name));
    }
    const Outcome installed = install(prefix, env);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.said));

    const Outcome switchedOn
        = runProgram(prefix + QStringLiteral("/bin/tavdesk"), {QStringLiteral("--install")}, env, startedIn);
    QVERIFY2(switchedOn.exitCode == 0, qPrintable(switchedOn.said));
    QCOMPARE(TestFiles::entriesBelow(startedIn), QStringList());
    const QString autostart = home + QStringLiteral("/.config/autostart/Tavora.desktop");
    QVERIFY(QFileInfo::exists(autostart));
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/Brenmark/Tavora.conf")));

    const Outcome uninstalled
        = runCmake({QStringLiteral("-D"), QStringLiteral("PREFIX=") + prefix, QStringLiteral("-P"), kUninstallScript},
            env, startedIn);
    QVERIFY2(uninstalled.exitCode == 0, qPrintable(uninstalled.said));
    QVERIFY(!QFileInfo::exists(autostart));
    QVERIFY(!QFileInfo::exists(prefix));
    QCOMPARE(TestFiles::entriesBelow(startedIn), QStringList());
}

void TestTavdeskInstall::testStagedUninstallAimsAtTheStage()
{
    // A staged install for a package, then the build's uninstall with the same stage.
    if (!QFileInfo(kBuildDir).isWritable()) {
        QSKIP("the build folder is not this user's to write: no install from it is recorded there");
    }
    const QString stage = m_profile->root() + QStringLiteral("/stage");
    QProcessEnvironment env = m_profile->processEnvironment();
    env.insert(QStringLiteral("DESTDIR"), stage);
    const Outcome install = runCmake(
        {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), QStringLiteral("/usr/local")}, env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.said));
    const QString manifest = m_profile->root() + QStringLiteral("/install_manifest.txt");
    QVERIFY(QFile::copy(kBuildDir + QStringLiteral("/install_manifest.txt"), manifest));
    QVERIFY(QFileInfo::exists(stage + QStringLiteral("/usr/local/lib/tavdesk/tavdesk")));

    const Outcome uninstall = runCmake({QStringLiteral("-D"), QStringLiteral("TAV_INSTALL_MANIFEST=") + manifest,
                                           QStringLiteral("-P"), kUninstallScript},
        env);
    QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.said));
    QVERIFY2(uninstall.said.contains(QStringLiteral("uninstalled from ") + stage + QStringLiteral("/usr/local")),
        qPrintable(uninstall.said));
    // Only the stage's folders are left, for the packager to remove; no file of the program.
    for (const QString& entry : TestFiles::entriesBelow(stage)) {
        QVERIFY2(QFileInfo(stage + QLatin1Char('/') + entry).isDir(), qPrintable(entry));
    }
}

void TestTavdeskInstall::testInstallByAnotherUserFromBuildOfRoot()
{
    if (::geteuid() != 0 || !TestOtherUser::isAvailable()) {
        QSKIP("needs the superuser to run the install as another user");
    }
    if (QFileInfo(kBuildDir).ownerId() != 0) {
        QSKIP("needs a build folder that belongs to root");
    }
    TestOtherUser other(QDir::tempPath());
    QVERIFY(other.isValid());
    const QProcessEnvironment env = other.environment(m_profile->processEnvironment());
    const QString prefix = env.value(QStringLiteral("HOME")) + QStringLiteral("/.local");
    const auto asOther = [](const QStringList& arguments) {
        return TestOtherUser::launcherArguments(QStringLiteral(TAV_CMAKE_COMMAND), arguments);
    };
    if (runProgram(TestOtherUser::launcher(),
            TestOtherUser::launcherArguments(QStringLiteral("test"), {QStringLiteral("-r"), kUninstallScript}), env)
            .exitCode
        != 0) {
        QSKIP("the build folder is out of the other user's reach");
    }

    // Nothing may be written into a build folder the user cannot write: the install lays out
    // everything and only says that CMake's record of it is left out.
    const Outcome install = runProgram(TestOtherUser::launcher(),
        asOther({QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefix}), env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.said));
    QVERIFY2(install.said.contains(QStringLiteral("PREFIX=") + prefix), qPrintable(install.said));
    for (const QString& path : {QStringLiteral("share/applications/tavdesk.desktop"),
             QStringLiteral("share/icons/hicolor/192x192/apps/tavdesk.png"),
             QStringLiteral("lib/tavdesk/libuwpbridge.so"), QStringLiteral("lib/tavdesk/tavdesk"),
             QStringLiteral("bin/tavdesk")}) {
        const QFileInfo file(prefix + QLatin1Char('/') + path);
        QVERIFY2(file.exists(), qPrintable(path));
        QCOMPARE(file.ownerId(), 65534u);
    }

    const Outcome uninstall = runProgram(TestOtherUser::launcher(),
        asOther({QStringLiteral("-D"), QStringLiteral("PREFIX=") + prefix, QStringLiteral("-P"), kUninstallScript}),
        env);
    QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.said));
    QVERIFY2(!QFileInfo::exists(prefix), qPrintable(TestFiles::entriesBelow(prefix).join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestTavdeskInstall)
#include "TestTavdeskInstall.moc"
