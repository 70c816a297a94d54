// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "client/crash/Handler.h"

namespace
{
// The crashing program that runChild starts. Its file name is also the fault module expected when
// the fault lies in its own code.
const QString kChild = QStringLiteral(TAV_CRASH_CHILD);
// One minute, the limit for the child, for LLDB and for the reporter probe's output.
constexpr int kWaitMs = 60000;

/** What a finished child left: its exit, what it printed and what the reporter probe was given. */
struct ChildRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString output;
    QString errors;
    // The probe's output lines, with the reporter's own path first. The list stays empty when the
    // probe never wrote its file.
    QStringList reporterArguments;
};

/** The value that follows a switch in the argument list; empty when absent. */
QString valueOf(const QStringList& arguments, const QString& name)
{
    // value() returns an empty string when the switch is the last entry.
    const int at = arguments.indexOf(name);
    return at < 0 ? QString() : arguments.value(at + 1);
}

QStringList dumpsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
}

// Runs LLDB in batch mode with the dump as a core file, skipping any init file. Standard output
// and errors come back together. On a timeout LLDB is killed, and whatever it printed so far is
// returned.
QString lldbBacktrace(const QString& dump)
{
    QProcess lldb;
    lldb.start(QStringLiteral("lldb"),
        {QStringLiteral("--batch"), QStringLiteral("--no-lldbinit"), QStringLiteral("--core"), dump,
            QStringLiteral("-o"), QStringLiteral("thread backtrace")});
    if (!lldb.waitForFinished(kWaitMs)) {
        lldb.kill();
        lldb.waitForFinished();
    }
    return QString::fromUtf8(lldb.readAllStandardOutput() + lldb.readAllStandardError());
}
} // namespace

/**
 * The crash handler in a child program that crashes for real: the minidump it writes, read back
 * by LLDB, and the arguments the reporter gets.
 */
class TestHandler : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and data row, giving every child a fresh folder, so dumps and
    // probe output never carry over from an earlier run.
    void init();
    void testCrashStartsReporterWithDump_data();
    void testCrashStartsReporterWithDump();
    void testWithoutReporterChildDiesOfSignal_data();
    void testWithoutReporterChildDiesOfSignal();
    void testNoCrashNoDump();
    void testReporterPathSearch();
    void testOsNameStartsWithFamily();

private:
    ChildRun runChild(const QString& mode, const QString& reporter, bool enabled = true);

    // Replacing this pointer in init deletes the previous temporary folder along with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dumps;
    QString m_probe;
    QString m_probeOutput;
};

void TestHandler::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dumps = m_dir->filePath(QStringLiteral("dumps"));
    QVERIFY(QDir().mkpath(m_dumps));
    QVERIFY(QFile::setPermissions(m_dumps, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The reporter is a probe that writes down its arguments, one per line.
    m_probe = m_dir->filePath(QStringLiteral("reporter-probe"));
    m_probeOutput = m_dir->filePath(QStringLiteral("reporter-arguments"));
    QFile probe(m_probe);
    QVERIFY(probe.open(QIODevice::WriteOnly));
    // The probe writes its list to a .tmp file and then renames it. The output file therefore
    // appears only when complete, and runChild's existence check never reads a partial list.
    probe.write("#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" + m_probeOutput.toUtf8()
        + ".tmp'\nmv '" + m_probeOutput.toUtf8() + ".tmp' '" + m_probeOutput.toUtf8() + "'\n");
    probe.close();
    QVERIFY(probe.setPermissions(probe.permissions() | QFileDevice::ExeOwner));
}

ChildRun TestHandler::runChild(const QString& mode, const QString& reporter, bool enabled)
{
    ChildRun run;
    QProcess child;
    // The child expects the mode, the dump folder and the reporter path, then optionally
    // "disabled".
    QStringList arguments = {mode, m_dumps, reporter};
    if (!enabled) {
        arguments << QStringLiteral("disabled");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The sanitizers' own crash reports would stand in the handler's way.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        QStringLiteral("handle_segv=0:handle_abort=0:handle_sigbus=0:"
                       "handle_sigfpe=0:handle_sigill=0:detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(kChild, arguments);
    if (!child.waitForFinished(kWaitMs)) {
        child.kill();
        child.waitForFinished();
    }
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.errors = QString::fromUtf8(child.readAllStandardError());
    // The reporter runs on after the child ended, when it was started at all.
    const bool reporterStarted = run.status == QProcess::NormalExit && run.exitCode == 1;
    if (QTest::qWaitFor([this]() { return QFile::exists(m_probeOutput); }, reporterStarted ? kWaitMs : 0)) {
        QFile file(m_probeOutput);
        file.open(QIODevice::ReadOnly);
        // SkipEmptyParts drops the empty piece after the final newline.
        run.reporterArguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return run;
}

void TestHandler::testCrashStartsReporterWithDump_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("faultModule");
    QTest::addColumn<QString>("crashingFunction");
    // The function that faulted: its caller ends in a call to it, which an optimising build makes a jump.
    QTest::addRow("null write") << "null-write" << QFileInfo(kChild).fileName() << "tavCrashByNullWrite";
    QTest::addRow("abort") << "abort"
                           << "libc.so.6"
                           << "crashByAbort";
    QTest::addRow("second thread") << "second-thread" << QFileInfo(kChild).fileName() << "tavCrashByNullWrite";
    QTest::addRow("two threads at once") << "two-threads" << QFileInfo(kChild).fileName() << "tavCrashByNullWrite";
    QTest::addRow("stack overflow") << "stack-overflow" << QFileInfo(kChild).fileName() << "recurseWithoutEnd";
    QTest::addRow("stack overflow on a second thread")
        << "second-thread-stack-overflow" << QFileInfo(kChild).fileName() << "recurseWithoutEnd";
    QTest::addRow("stack overflow on a thread Qt started")
        << "qt-thread-stack-overflow" << QFileInfo(kChild).fileName() << "recurseWithoutEnd";
    QTest::addRow("illegal instruction") << "illegal-instruction" << QFileInfo(kChild).fileName()
                                         << "crashByIllegalInstruction";
    QTest::addRow("division by zero") << "division-by-zero" << QFileInfo(kChild).fileName() << "crashByDivisionByZero";
    QTest::addRow("breakpoint") << "breakpoint" << QFileInfo(kChild).fileName() << "crashByBreakpoint";
}

void TestHandler::testCrashStartsReporterWithDump()
{
    QFETCH(QString, mode);
    QFETCH(QString, faultModule);
    QFETCH(QString, crashingFunction);
    const ChildRun run = runChild(mode, m_probe);
    QVERIFY2(run.status == QProcess::NormalExit, qPrintable(run.errors));
    QCOMPARE(run.exitCode, 1);

    const QStringList& arguments = run.reporterArguments;
    QCOMPARE(arguments.value(0), m_probe);
    const QStringList switches = {QStringLiteral("--dumpPath"), QStringLiteral("--url"), QStringLiteral("--appPath"),
        QStringLiteral("--appName"), QStringLiteral("--appVersion"), QStringLiteral("--appPlatform"),
        QStringLiteral("--os"), QStringLiteral("--faultModule"), QStringLiteral("--crashAddress")};
    // The list holds the reporter path plus every switch in fixed order with its value, 1 + 2 × 9
    // = 19 entries.
    QCOMPARE(arguments.size(), 1 + 2 * switches.size());
    for (int i = 0; i < switches.size(); ++i) {
        QCOMPARE(arguments.value(1 + 2 * i), switches[i]);
    }
    const QString dumpPath = valueOf(arguments, QStringLiteral("--dumpPath"));
    // The dump is named by a version 4 UUID in lowercase hex: the third group starts with 4 and
    // the fourth with 8, 9, a or b. The dump must lie directly in the test's dump folder.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^%1/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp$")
                     .arg(QRegularExpression::escape(m_dumps)))
                 .match(dumpPath)
                 .hasMatch(),
        qPrintable(dumpPath));
    QVERIFY(QFile::exists(dumpPath));
    // The dump is readable and writable by its owner only.
    QCOMPARE(QFile::permissions(dumpPath),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(valueOf(arguments, QStringLiteral("--url")), QStringLiteral("http://crash.tavora.example/dump.php"));
    QCOMPARE(valueOf(arguments, QStringLiteral("--appPath")), kChild);
    QCOMPARE(valueOf(arguments, QStringLiteral("--appName")), QStringLiteral("Tavora"));
    QCOMPARE(valueOf(arguments, QStringLiteral("--appVersion")), QStringLiteral("0.1.0.29"));
    QCOMPARE(valueOf(arguments, QStringLiteral("--appPlatform")), QStringLiteral("x64"));
    QCOMPARE(valueOf(arguments, QStringLiteral("--os")), FaultCourier::Handler::crashOsName());
    QCOMPARE(valueOf(arguments, QStringLiteral("--faultModule")), faultModule);

    const QString crashAddress = valueOf(arguments, QStringLiteral("--crashAddress"));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(crashAddress).hasMatch());
    // The child prints "offset <hex>" when the fault is the first instruction of
    // tavCrashByNullWrite, so the crash address must equal it. It prints "function <hex>" for the
    // stack overflows, where the fault falls somewhere inside recurseWithoutEnd.
    const QRegularExpressionMatch offset
        = QRegularExpression(QStringLiteral("^offset ([0-9a-f]+)$"), QRegularExpression::MultilineOption)
              .match(run.output);
    const QRegularExpressionMatch function
        = QRegularExpression(QStringLiteral("^function ([0-9a-f]+)$"), QRegularExpression::MultilineOption)
              .match(run.output);
    if (offset.hasMatch()) {
        QCOMPARE(crashAddress, offset.captured(1));
    } else if (function.hasMatch()) {
        // Somewhere inside the recursing function.
        const qulonglong start = function.captured(1).toULongLong(nullptr, 16);
        const qulonglong address = crashAddress.toULongLong(nullptr, 16);
        // The fault must fall within 0x200 bytes of the function's start.
        QVERIFY2(address >= start && address < start + 0x200, qPrintable(crashAddress));
    }

    // A standard debugger reads the dump and shows the crash.
    const QString backtrace = lldbBacktrace(dumpPath);
    QVERIFY2(backtrace.contains(crashingFunction), qPrintable(backtrace));
    QVERIFY2(backtrace.contains(QStringLiteral("stop reason = signal")), qPrintable(backtrace));
    // One crash, one dump, however many threads crashed.
    QCOMPARE(dumpsIn(m_dumps).size(), 1);
}

void TestHandler::testWithoutReporterChildDiesOfSignal_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("signal");
    QTest::addRow("reporter missing, null write") << "null-write" << true << SIGSEGV;
    QTest::addRow("reporter missing, abort") << "abort" << true << SIGABRT;
    QTest::addRow("handler disabled") << "null-write" << false << SIGSEGV;
}

void TestHandler::testWithoutReporterChildDiesOfSignal()
{
    QFETCH(QString, mode);
    QFETCH(bool, enabled);
    QFETCH(int, signal);
    // The missing-reporter rows pass a path where no file exists. The disabled row passes the
    // working probe, so an empty argument list shows that the disabled handler started nothing.
    const QString reporter = enabled ? m_dir->filePath(QStringLiteral("no-such-reporter")) : m_probe;
    const ChildRun run = runChild(mode, reporter, enabled);
    QCOMPARE(run.status, QProcess::CrashExit);
    // Under CrashExit the test expects exitCode to hold the number of the killing signal.
    QCOMPARE(run.exitCode, signal);
    QVERIFY(run.reporterArguments.isEmpty());
    // The dump stays for a later look.
    QCOMPARE(dumpsIn(m_dumps).size(), 1);
}

// The "none" mode returns 0 without crashing, and the installed handler must write no dump.
void TestHandler::testNoCrashNoDump()
{
    const ChildRun run = runChild(QStringLiteral("none"), m_probe);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(dumpsIn(m_dumps).isEmpty());
}

// Search order: with no file present the bare name comes back, a file in ../libexec beside the
// test program comes next, and a file right beside the program wins over both. Empty,
// non-executable files suffice here. The process id in the name keeps parallel runs apart.
void TestHandler::testReporterPathSearch()
{
    const QString name = QStringLiteral("faultcourier-probe-%1").arg(QCoreApplication::applicationPid());
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    const QString libexec = QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/") + name;
    QVERIFY(QDir().mkpath(QFileInfo(libexec).path()));

    QCOMPARE(FaultCourier::Handler::faultCourierPath(name), name);
    QFile libexecFile(libexec);
    QVERIFY(libexecFile.open(QIODevice::WriteOnly));
    libexecFile.close();
    QCOMPARE(FaultCourier::Handler::faultCourierPath(name), libexec);
    QFile besideFile(beside);
    QVERIFY(besideFile.open(QIODevice::WriteOnly));
    besideFile.close();
    QCOMPARE(FaultCourier::Handler::faultCourierPath(name), beside);
    QFile::remove(beside);
    QFile::remove(libexec);
    // rmdir removes the libexec folder only when it is empty, so anything already in it stays.
    QDir().rmdir(QFileInfo(libexec).path());
}

void TestHandler::testOsNameStartsWithFamily()
{
    // Reports group by the text's first word, the system family; the distribution follows.
    const QString os = FaultCourier::Handler::crashOsName();
    // The name is "Linux" alone or "Linux " followed by more text. The exact distribution is
    // checked only when Qt reports one that does not itself start with "Linux".
    QVERIFY2(os == QStringLiteral("Linux") || os.startsWith(QStringLiteral("Linux ")), qPrintable(os));
    const QString distribution = QSysInfo::prettyProductName();
    if (!distribution.isEmpty() && !distribution.startsWith(QStringLiteral("Linux"))) {
        QCOMPARE(os, QStringLiteral("Linux ") + distribution);
    }
}

QTEST_GUILESS_MAIN(TestHandler)
#include "TestHandler.moc"
