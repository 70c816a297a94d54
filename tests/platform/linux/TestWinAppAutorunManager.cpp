// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "platform/linux/WinAppAutorunManager.h"
#include "support/TestEnvironment.h"

// Each test gets a fresh TestEnvironment from init(), and every expected path is derived from its
// configHome(), so a manager named "Tavora" is expected to write its entry to
// configHome()/autostart/Tavora.desktop.
class TestWinAppAutorunManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testEnabledEntryLaunchesTheCommand_data();
    void testEnabledEntryLaunchesTheCommand();
    void testDisableWhenAbsentFails();
    void testDisableRemovesEntry();
    void testDisableRemovesOnlyTheFolderItMade_data();
    void testDisableRemovesOnlyTheFolderItMade();
    void testForeignEntryCountsAsEnabled();
    void testUnwritableFolderFails();
    void testFactoryUsesUserAutostartFolder();

private:
    QString entryPath() const;
    // Runs the entry the way a desktop session does at log-on and returns the arguments the
    // started program received.
    QStringList launchEntry(const QString& recordFile);

    std::unique_ptr<TestEnvironment> m_env;
};

// QTest calls init() before every test function and before every data row, so each row starts from
// a new environment; a failing QVERIFY here fails that test.
void TestWinAppAutorunManager::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    // This must run before any manager is made, because the tests, including the factory test,
    // expect the autostart folder to resolve under m_env->configHome().
    m_env->applyToProcess();
}

void TestWinAppAutorunManager::cleanup()
{
    // Dropping the environment after each test means the next one starts without the files the
    // last one left; testDisableRemovesOnlyTheFolderItMade checks that the autostart folder does
    // not exist yet.
    m_env.reset();
}

QString TestWinAppAutorunManager::entryPath() const
{
    return m_env->configHome() + QStringLiteral("/autostart/Tavora.desktop");
}

QStringList TestWinAppAutorunManager::launchEntry(const QString& recordFile)
{
    // gio launch runs the entry's Exec line as a session would, so the quoting the manager wrote
    // is checked end to end rather than by reading the file.
    QProcess gio;
    QProcessEnvironment env = m_env->processEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    gio.setProcessEnvironment(env);
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), entryPath()});
    // A timeout or a non-zero exit returns an empty list, which fails the QCOMPARE in the caller,
    // with gio's stderr in the warning.
    if (!gio.waitForFinished(30000) || gio.exitCode() != 0) {
        qWarning() << "gio launch failed:" << gio.readAllStandardError();
        return {};
    }
    // The launched program is detached from gio; wait for its record.
    QFile record(recordFile);
    // The shell's redirect creates the file before printf fills it, so an existing but empty file
    // is not yet the record; at most 300 waits of 50 ms gives up after about 15 s.
    for (int i = 0; i < 300 && !(record.exists() && record.size() > 0); ++i) {
        QTest::qWait(50);
    }
    if (!record.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList arguments;
    // Every argument ends in a NUL, so the split leaves an empty last part that the loop skips:
    // "a\0b\0" splits into "a", "b", "" and yields a and b.
    const QList<QByteArray> parts = record.readAll().split('\0');
    for (int i = 0; i + 1 < parts.size(); ++i) {
        arguments << QString::fromUtf8(parts.at(i));
    }
    return arguments;
}

void TestWinAppAutorunManager::testEnabledEntryLaunchesTheCommand_data()
{
    // The rows put into the folder and the program name the characters an Exec line must escape or
    // quote: blanks, quotes, $, backticks, %, backslashes, shell words, non-ASCII text, tabs and
    // newlines.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("program");

    QTest::addRow("plain path") << "bin"
                                << "tavdesk";
    QTest::addRow("blanks") << "Program Files/Tavora App"
                            << "tav desk";
    QTest::addRow("double quotes") << "say \"hi\""
                                   << "ta\"v";
    QTest::addRow("dollar and backtick") << "$HOME`id`"
                                         << "$(id)";
    QTest::addRow("percent field codes") << "100%u"
                                         << "%f%%";
    QTest::addRow("backslashes") << "back\\slash\\\\"
                                 << "x\\\"y";
    QTest::addRow("single quote and shell words") << "it's;a|b&c"
                                                  << "<x>*?#~";
    QTest::addRow("non-ASCII") << QString::fromUtf8("Café Ž") << QString::fromUtf8("tävdesk");
    QTest::addRow("tab and newline") << "a\tb"
                                     << "c\nd";
}

void TestWinAppAutorunManager::testEnabledEntryLaunchesTheCommand()
{
    QFETCH(QString, folder);
    QFETCH(QString, program);

    const QString dir = m_env->root() + QStringLiteral("/apps/") + folder;
    QVERIFY(QDir().mkpath(dir));
    const QString programPath = dir + QLatin1Char('/') + program;
    const QString recordFile = m_env->root() + QStringLiteral("/record");
    QFile script(programPath);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script records $0 and then its arguments, each NUL-ended. Comparing $0 with programPath
    // shows that the quoted path reached the exec unchanged.
    script.write("#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > '" + recordFile.toUtf8() + "'\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

    WinAppAutorunManager manager(QStringLiteral("Tavora"), {programPath, QStringLiteral("--autorun")}, true);
    QVERIFY(!manager.isEnabled());
    QVERIFY(manager.setEnabled(true));
    QVERIFY(manager.isEnabled());
    QCOMPARE(manager.entryPath(), entryPath());

    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entryPath()});
        QVERIFY(validate.waitForFinished(30000));
        QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    }
    // The skip comes after the entry has already been written and validated, so those checks still
    // count without gio.
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
        QSKIP("gio is not installed: the launch cannot be checked");
    }
    QCOMPARE(launchEntry(recordFile), QStringList({programPath, QStringLiteral("--autorun")}));
}

// Disabling when no entry exists reports failure rather than success.
void TestWinAppAutorunManager::testDisableWhenAbsentFails()
{
    WinAppAutorunManager manager(QStringLiteral("Tavora"), {QStringLiteral("/bin/true")}, true);
    QVERIFY(!manager.setEnabled(false));
    QVERIFY(!manager.isEnabled());
}

void TestWinAppAutorunManager::testDisableRemovesEntry()
{
    // The second enable rewrites an existing entry and must still succeed; a single disable then
    // removes it.
    WinAppAutorunManager manager(QStringLiteral("Tavora"), {QStringLiteral("/bin/true")}, true);
    QVERIFY(manager.setEnabled(true));
    QVERIFY(manager.setEnabled(true));
    QVERIFY(manager.setEnabled(false));
    QVERIFY(!QFile::exists(entryPath()));
    QVERIFY(!manager.isEnabled());
}

void TestWinAppAutorunManager::testDisableRemovesOnlyTheFolderItMade_data()
{
    QTest::addColumn<bool>("folderBefore");
    QTest::addColumn<bool>("otherEntryAfter");
    QTest::addColumn<int>("enables");
    QTest::addColumn<bool>("folderStays");

    // Take the row "made for the entry, then filled by the user": the manager creates the folder,
    // other.desktop appears in it, and disabling must delete only Tavora.desktop and keep the
    // folder.
    QTest::addRow("made for the entry") << false << false << 1 << false;
    QTest::addRow("made for the entry, entry rewritten") << false << false << 2 << false;
    QTest::addRow("the user's own, empty") << true << false << 1 << true;
    QTest::addRow("the user's own, entry rewritten") << true << false << 2 << true;
    QTest::addRow("made for the entry, then filled by the user") << false << true << 1 << true;
}

void TestWinAppAutorunManager::testDisableRemovesOnlyTheFolderItMade()
{
    QFETCH(bool, folderBefore);
    QFETCH(bool, otherEntryAfter);
    QFETCH(int, enables);
    QFETCH(bool, folderStays);

    const QString folder = m_env->configHome() + QStringLiteral("/autostart");
    // The rows need to control whether the folder exists, so it must be absent before the test
    // sets it up.
    QVERIFY(!QFileInfo::exists(folder));
    if (folderBefore) {
        QVERIFY(QDir().mkpath(folder));
    }
    WinAppAutorunManager manager(QStringLiteral("Tavora"), {QStringLiteral("/bin/true")}, true);
    for (int i = 0; i < enables; ++i) {
        QVERIFY(manager.setEnabled(true));
    }
    const QString other = folder + QStringLiteral("/other.desktop");
    if (otherEntryAfter) {
        QFile file(other);
        // Opening for writing creates the empty file, which is enough to leave the folder
        // non-empty.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(manager.setEnabled(false));
    QVERIFY(!QFileInfo::exists(entryPath()));
    // The folder goes only when the manager made it and nothing else is in it; the rows with two
    // enables check that the rewrite does not lose track of who made it.
    QCOMPARE(QFileInfo(folder).isDir(), folderStays);
    QCOMPARE(QFileInfo::exists(other), otherEntryAfter);
}

void TestWinAppAutorunManager::testForeignEntryCountsAsEnabled()
{
    QVERIFY(QDir().mkpath(m_env->configHome() + QStringLiteral("/autostart")));
    QFile foreign(entryPath());
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other\n");
    foreign.close();

    WinAppAutorunManager manager(QStringLiteral("Tavora"), {QStringLiteral("/bin/true")}, true);
    // An entry at the manager's path counts as enabled whatever its content, and disabling removes
    // it too.
    QVERIFY(manager.isEnabled());
    QVERIFY(manager.setEnabled(false));
    QVERIFY(!manager.isEnabled());
}

void TestWinAppAutorunManager::testUnwritableFolderFails()
{
    // A plain file where the autostart folder belongs: nothing can be written there, not even
    // by root.
    QFile blocker(m_env->configHome() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    WinAppAutorunManager manager(QStringLiteral("Tavora"), {QStringLiteral("/bin/true")}, true);
    // The folder cannot be made where a file already stands, so enabling fails and no entry
    // appears.
    QVERIFY(!manager.setEnabled(true));
    QVERIFY(!manager.isEnabled());
}

void TestWinAppAutorunManager::testFactoryUsesUserAutostartFolder()
{
    const std::unique_ptr<AbstractAppAutorunManager> manager
        = AbstractAppAutorunManager::create(QStringLiteral("Tavora"), {QStringLiteral("/bin/true")});
    QVERIFY(manager->isSupported());
    QVERIFY(manager->setEnabled(true));
    QVERIFY(QFile::exists(entryPath()));
}

// The test runs without a GUI application; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestWinAppAutorunManager)
#include "TestWinAppAutorunManager.moc"
