// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Built at compile time from TAV_BIN_DIR, so the build must define that macro as the folder that
// holds the faultcourier binary.
const QString kProgram = QStringLiteral(TAV_BIN_DIR "/faultcourier");
} // namespace

/** The faultcourier program as the crash handler starts it. */
class TestFaultCourierProgram : public QObject
{
    Q_OBJECT

private slots:
    void testMissingRequiredValueEndsWithoutWindow_data();
    void testMissingRequiredValueEndsWithoutWindow();
    void testCompleteCommandLineShowsDialog();
};

// Makes seven rows: one with no arguments, then one per option with only its value removed. For i
// = 0, "/nonexistent/1.dmp" goes, so "--dumpPath" is followed straight by "--url". For i = 10,
// "Debian" goes, so "--os" is left last with nothing after it.
void TestFaultCourierProgram::testMissingRequiredValueEndsWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QStringList all = {QStringLiteral("--dumpPath"), QStringLiteral("/nonexistent/1.dmp"),
        QStringLiteral("--url"), QStringLiteral("http://127.0.0.1:9/dump.php"), QStringLiteral("--appName"),
        QStringLiteral("Tavora"), QStringLiteral("--appVersion"), QStringLiteral("0.1.0.29"),
        QStringLiteral("--appPlatform"), QStringLiteral("x64"), QStringLiteral("--os"), QStringLiteral("Debian")};
    QTest::addRow("nothing at all") << QStringList();
    for (int i = 0; i < all.size(); i += 2) {
        QStringList without = all;
        without.removeAt(i + 1);
        QTest::addRow("%s without its value", qPrintable(all[i])) << without;
    }
}

// A normal exit with code 1 within 30 seconds is what each incomplete command line must produce.
void TestFaultCourierProgram::testMissingRequiredValueEndsWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QProcess program;
    // The dialog would wait for the user forever: ending by itself shows that none was made.
    program.start(kProgram, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
}

// Every required option has a value, plus an option the program does not know. The run must still
// bring up the dialog, so an unrecognised flag does not end it.
void TestFaultCourierProgram::testCompleteCommandLineShowsDialog()
{
    QTemporaryDir dir;
    QProcess program;
    program.start(kProgram,
        {QStringLiteral("--dumpPath"), dir.filePath(QStringLiteral("1.dmp")), QStringLiteral("--url"),
            QStringLiteral("http://127.0.0.1:9/dump.php"), QStringLiteral("--appName"), QStringLiteral("Tavora"),
            QStringLiteral("--appVersion"), QStringLiteral("0.1.0.29"), QStringLiteral("--appPlatform"),
            QStringLiteral("x64"), QStringLiteral("--os"), QStringLiteral("Debian"), QStringLiteral("--unknown")});
    QVERIFY(program.waitForStarted());
    // Still waiting for the user after a while: the dialog is up.
    QVERIFY(!program.waitForFinished(1500));
    // The dialog never closes on its own, so the child is killed and then reaped before the
    // QProcess leaves scope.
    program.kill();
    program.waitForFinished();
}

// The test runner needs no GUI; only the child process shows a window.
QTEST_GUILESS_MAIN(TestFaultCourierProgram)
#include "TestFaultCourierProgram.moc"
