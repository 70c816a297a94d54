// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <string>

#include <QTest>

#include "client/crash/CrashReporterCommandLine.h"

namespace
{
// argv() is walked up to its null entry. The test calls this even after a failed build, so argv()
// must then begin with that null entry.
QStringList argumentsOf(const CrashReporterCommandLine& commandLine)
{
    QStringList arguments;
    for (char* const* argument = commandLine.argv(); *argument; ++argument) {
        arguments << QString::fromUtf8(*argument);
    }
    return arguments;
}

/** The switches in the order they stand, without values. */
QStringList switchesOf(const QStringList& arguments)
{
    QStringList switches;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--"))) {
            switches << argument;
        }
    }
    return switches;
}

// The switches that stay as long as the command line can be built at all.
const QStringList kRequired = {QStringLiteral("--dumpPath"), QStringLiteral("--url"), QStringLiteral("--appName"),
    QStringLiteral("--appVersion"), QStringLiteral("--appPlatform"), QStringLiteral("--os")};
} // namespace

/** The reporter's argument list in its fixed buffer, and what gives way when it does not fit. */
class TestCrashReporterCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void testAllNineSwitches();
    void testFitting_data();
    void testFitting();
};

// The expected count is 19: the reporter path plus nine switch/value pairs. The dump path is the
// folder, "/", the id and ".dmp". An offset of 0x1234 appears as bare lowercase hex "1234".
void TestCrashReporterCommandLine::testAllNineSwitches()
{
    CrashReporterCommandLine::Parts parts;
    parts.reporterPath = "/opt/tavdesk/faultcourier";
    parts.dumpFolder = "/tmp/tavora-1000";
    parts.dumpId = "5b1e";
    parts.url = "http://crash.tavora.example/dump.php";
    parts.appPath = "/opt/tavdesk/tavdesk";
    parts.appName = "Tavora";
    parts.appVersion = "0.1.0.29";
    parts.appPlatform = "x64";
    parts.os = "Debian GNU/Linux 12 (bookworm)";
    parts.faultModule = "tavdesk";
    parts.crashOffset = 0x1234;
    CrashReporterCommandLine commandLine;
    QVERIFY(commandLine.build(parts));
    const QStringList expected = {QStringLiteral("/opt/tavdesk/faultcourier"), QStringLiteral("--dumpPath"),
        QStringLiteral("/tmp/tavora-1000/5b1e.dmp"), QStringLiteral("--url"),
        QStringLiteral("http://crash.tavora.example/dump.php"), QStringLiteral("--appPath"),
        QStringLiteral("/opt/tavdesk/tavdesk"), QStringLiteral("--appName"), QStringLiteral("Tavora"),
        QStringLiteral("--appVersion"), QStringLiteral("0.1.0.29"), QStringLiteral("--appPlatform"),
        QStringLiteral("x64"), QStringLiteral("--os"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
        QStringLiteral("--faultModule"), QStringLiteral("tavdesk"), QStringLiteral("--crashAddress"),
        QStringLiteral("1234")};
    QCOMPARE(argumentsOf(commandLine), expected);
    QCOMPARE(commandLine.argc(), 19);
}

void TestCrashReporterCommandLine::testFitting_data()
{
    QTest::addColumn<int>("folderLength");
    QTest::addColumn<int>("appPathLength");
    QTest::addColumn<bool>("withFault");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QStringList>("switches");

    const QStringList all = {QStringLiteral("--dumpPath"), QStringLiteral("--url"), QStringLiteral("--appPath"),
        QStringLiteral("--appName"), QStringLiteral("--appVersion"), QStringLiteral("--appPlatform"),
        QStringLiteral("--os"), QStringLiteral("--faultModule"), QStringLiteral("--crashAddress")};
    // Dropping the last two entries removes --faultModule and --crashAddress together.
    QStringList withoutFault = all;
    withoutFault.removeLast();
    withoutFault.removeLast();
    // Besides the folder, the required arguments take 215 bytes, the app path 41 more and the
    // fault 60 more, terminators included.
    QTest::addRow("short folder: everything") << 20 << 30 << true << true << all;
    QTest::addRow("no fault module known") << 20 << 30 << false << true << withoutFault;
    // The rows are reckoned for a 4096-byte buffer: 215 + 41 + 60 + 3780 = 4096.
    QTest::addRow("everything fills the buffer exactly") << 4096 - 316 << 30 << true << true << all;
    // With everything, the total would be 316 + 3781 = 4097. Without the fault it is 256 + 3781 =
    // 4037, which fits.
    QTest::addRow("long folder: the fault goes first") << 4096 - 315 << 30 << true << true << withoutFault;
    // Without the fault the total is 256 + 3841 = 4097, still one byte too many. The required
    // switches alone take 215 + 3841 = 4056.
    QTest::addRow("longer folder: the app path goes too") << 4096 - 255 << 30 << true << true << kRequired;
    // Here the app path takes 10 + 4001 = 4011 bytes, and 235 + 4011 = 4246 is too many even
    // without the fault. The fault is still dropped, although 235 + 60 would fit, so the fault
    // always gives way before the app path.
    QTest::addRow("long app path alone: it goes") << 20 << 4000 << true << true << kRequired;
    // 215 + 3881 = 4096.
    QTest::addRow("required switches fill the buffer exactly") << 4096 - 215 << 30 << true << true << kRequired;
    QTest::addRow("folder one byte too long for the required switches")
        << 4096 - 214 << 30 << true << false << QStringList();
    // The folder alone fills the buffer, so nothing can be built even without the fault.
    QTest::addRow("folder as long as the buffer") << 4096 << 30 << false << false << QStringList();
}

void TestCrashReporterCommandLine::testFitting()
{
    QFETCH(int, folderLength);
    QFETCH(int, appPathLength);
    QFETCH(bool, withFault);
    QFETCH(bool, built);
    QFETCH(QStringList, switches);

    // A slash followed by length - 1 letters makes each path exactly as many bytes as the row asks
    // for.
    const std::string folder = "/" + std::string(static_cast<std::size_t>(folderLength - 1), 'f');
    const std::string appPath = "/" + std::string(static_cast<std::size_t>(appPathLength - 1), 'a');
    CrashReporterCommandLine::Parts parts;
    parts.reporterPath = "/opt/tavdesk/faultcourier";
    parts.dumpFolder = folder.c_str();
    parts.dumpId = "0f6d2a4e-8c1b-4d3f-9a7e-2b5c8d1e6f30";
    parts.url = "http://crash.tavora.example/dump.php";
    parts.appPath = appPath.c_str();
    parts.appName = "Tavora";
    parts.appVersion = "0.1.0.29";
    parts.appPlatform = "x64";
    parts.os = "Debian GNU/Linux 12 (bookworm)";
    parts.faultModule = withFault ? "libcefview.so" : nullptr;
    // This offset yields 16 hex digits, the 17 bytes with terminator that the fault's 60 count for
    // --crashAddress.
    parts.crashOffset = 0xfffffffffffffff0ull;

    CrashReporterCommandLine commandLine;
    QCOMPARE(commandLine.build(parts), built);
    const QStringList arguments = argumentsOf(commandLine);
    QCOMPARE(switchesOf(arguments), switches);
    // A failed build leaves argc at 0 and, as the switchesOf check above shows, no arguments.
    if (!built) {
        QCOMPARE(commandLine.argc(), 0);
        return;
    }
    // Every byte of every argument, terminators included, lies in the buffer.
    qsizetype bytes = 0;
    for (const QString& argument : arguments) {
        // Each argument takes one extra byte for its NUL terminator.
        bytes += argument.toUtf8().size() + 1;
    }
    QVERIFY(bytes <= qsizetype(CrashReporterCommandLine::kCapacity));
    QCOMPARE(arguments.value(arguments.indexOf(QStringLiteral("--dumpPath")) + 1),
        QString::fromStdString(folder) + QStringLiteral("/0f6d2a4e-8c1b-4d3f-9a7e-2b5c8d1e6f30.dmp"));
    if (switches.contains(QStringLiteral("--crashAddress"))) {
        // The offset goes in as lowercase hex with no prefix, as the last argument.
        QCOMPARE(arguments.last(), QStringLiteral("fffffffffffffff0"));
    }
}

QTEST_APPLESS_MAIN(TestCrashReporterCommandLine)
#include "TestCrashReporterCommandLine.moc"
