// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "kescl/admintasks/AdminTaskClientUid.h"
#include "support/TestLocaleRun.h"
#include "taskwarden/CreateProcessTaskProcessor.h"
#include "taskwarden/SealedCopyBudget.h"
#include "taskwarden/linux/InstallFolders.h"

namespace
{
/** Runs the task to its end; the result, and how often the processor said it had finished. */
AdminTaskResult run(CreateProcessTaskProcessor& processor, const AdminTask& task, int& finishedCount)
{
    // The spy is set up before process because a refusal can emit finished within process itself;
    // only when nothing came yet does it wait, up to 60 seconds.
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    processor.process(task);
    if (finished.isEmpty()) {
        finished.wait(60000);
    }
    // A crash is reported twice by the process; both reports have come by now.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    finishedCount = finished.count();
    return processor.result();
}

/** The report as the probe wrote it, bytes and all. */
QByteArray rawReport(const QString& path)
{
    QFile file(path);
    // Read without decoding, so bytes that are not valid text in any encoding arrive unchanged; an
    // absent report gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool touch(const QString& path)
{
    // Creates an empty file; its existence is what the probe's wait-file item waits for.
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}
} // namespace

class TestCreateProcessTaskProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void testWaitedExitCode_data();
    void testWaitedExitCode();
    void testNotWaitedFinishesAtOnce();
    void testCrashGivesOneUnknown();
    void testMissingProgram_data();
    void testMissingProgram();
    void testAsClientUserNotAvailable();
    void testRefusedSignerNotRun_data();
    void testRefusedSignerNotRun();
    void testSwitchOffRunsUnsigned();
    void testArgumentsArriveSplit();
    void testSwapAfterCheckDoesNotRun_data();
    void testSwapAfterCheckDoesNotRun();
    void testGoneWhileCheckingRunsNothing();
    void testFoldersBeyondTheLimitRefusedAtOnce_data();
    void testFoldersBeyondTheLimitRefusedAtOnce();
    void testAbandonedCheckStopsAndGivesItsCopyBack();
    void testProgramToldItsClient_data();
    void testProgramToldItsClient();
    void testEnvironmentPassesByteForByte_data();
    void testEnvironmentPassesByteForByte();

private:
    TaskProbeFixture* m_probe = nullptr;
};

void TestCreateProcessTaskProcessor::initTestCase()
{
    // One fixture serves the whole case, since building it signs programs and writes the settings
    // file.
    m_probe = new TaskProbeFixture;
    QVERIFY(m_probe->isValid());
}

void TestCreateProcessTaskProcessor::init()
{
    // Each test starts with the signature check on and no client id inherited from an earlier
    // test.
    QVERIFY(m_probe->setSwitch({}));
    qunsetenv(kAdminTaskClientUidVariable);
}

void TestCreateProcessTaskProcessor::cleanupTestCase()
{
    delete m_probe;
}

void TestCreateProcessTaskProcessor::testWaitedExitCode_data()
{
    QTest::addColumn<int>("code");

    // Codes from 0 to 255 cover the whole range an exit status can hold.
    QTest::addRow("0") << 0;
    QTest::addRow("5") << 5;
    QTest::addRow("255") << 255;
}

void TestCreateProcessTaskProcessor::testWaitedExitCode()
{
    QFETCH(int, code);

    const QString report = m_probe->newReport();
    CreateProcessTaskProcessor processor;
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(m_probe->signedProbe(),
            TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QString::number(code)}), true, 42),
        finished);
    QCOMPARE(finished, 1);
    QCOMPARE(result.error, std::string());
    QCOMPARE(result.createProcess.exitCode, code);
    QCOMPARE(result.id, 42u);
    QCOMPARE(result.type, AdminTaskType::CreateProcess);
    // A first report line starting with "ran" shows the probe really started.
    QVERIFY(TaskProbeFixture::report(report).value(0).startsWith(QLatin1String("ran")));
}

void TestCreateProcessTaskProcessor::testNotWaitedFinishesAtOnce()
{
    const QString report = m_probe->newReport();
    // The release file does not exist yet, so the probe keeps waiting after it started.
    const QString release = m_probe->dir() + QStringLiteral("/release-unwaited");
    CreateProcessTaskProcessor processor;
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    processor.process(makeCreateProcessTask(m_probe->signedProbe(),
        TaskProbeFixture::probeArgs(report, {QStringLiteral("wait-file"), release, QStringLiteral("7")}), false));
    // Finished once the program started, while it waits for its release.
    QVERIFY(!finished.isEmpty() || finished.wait(60000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(processor.result().error, std::string());
    QCOMPARE(processor.result().createProcess.exitCode, 0);
    // Waiting until the probe wrote its report before releasing it means the release is seen by a
    // running probe rather than left for nobody.
    QTRY_VERIFY_WITH_TIMEOUT(!TaskProbeFixture::report(report).isEmpty(), 30000);
    QVERIFY(touch(release));
}

void TestCreateProcessTaskProcessor::testCrashGivesOneUnknown()
{
    const QString report = m_probe->newReport();
    CreateProcessTaskProcessor processor;
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(
            m_probe->signedProbe(), TaskProbeFixture::probeArgs(report, {QStringLiteral("crash")}), true),
        finished);
    // One finished for the task, although the crash is reported twice, and no exit code but the
    // "unknown" error.
    QCOMPARE(finished, 1);
    QCOMPARE(result.error, std::string("unknown"));
}

void TestCreateProcessTaskProcessor::testMissingProgram_data()
{
    QTest::addColumn<QString>("switchValue");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("error");

    // With the check on, a missing program fails the signature check; with it off, the program
    // simply cannot start and the error is "unknown", whether waited or not.
    QTest::addRow("checked, waited") << "" << true << "signature_check_failure";
    QTest::addRow("checked, not waited") << "" << false << "signature_check_failure";
    QTest::addRow("check off, waited") << "1" << true << "unknown";
    QTest::addRow("check off, not waited") << "1" << false << "unknown";
}

void TestCreateProcessTaskProcessor::testMissingProgram()
{
    QFETCH(QString, switchValue);
    QFETCH(bool, wait);
    QFETCH(QString, error);

    QVERIFY(m_probe->setSwitch(switchValue));
    CreateProcessTaskProcessor processor;
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(m_probe->dir() + QStringLiteral("/no-such-program"), QString(), wait), finished);
    QCOMPARE(finished, 1);
    QCOMPARE(QString::fromStdString(result.error), error);
}

void TestCreateProcessTaskProcessor::testAsClientUserNotAvailable()
{
    const QString report = m_probe->newReport();
    AdminTask task = makeCreateProcessTask(m_probe->signedProbe(),
        TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("0")}), true);
    // Running as the client user is asked for here; the task is refused with not_available and the
    // empty report shows the probe never ran.
    task.createProcess.asClientUser = true;
    CreateProcessTaskProcessor processor;
    int finished = 0;
    const AdminTaskResult result = run(processor, task, finished);
    QCOMPARE(finished, 1);
    QCOMPARE(result.error, std::string("not_available"));
    QVERIFY(TaskProbeFixture::report(report).isEmpty());
}

void TestCreateProcessTaskProcessor::testRefusedSignerNotRun_data()
{
    QTest::addColumn<bool>("foreign");

    QTest::addRow("unsigned") << false;
    QTest::addRow("another company") << true;
}

void TestCreateProcessTaskProcessor::testRefusedSignerNotRun()
{
    QFETCH(bool, foreign);

    const QString report = m_probe->newReport();
    CreateProcessTaskProcessor processor;
    QSignalSpy checked(&processor, &CreateProcessTaskProcessor::programChecked);
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(foreign ? m_probe->foreignProbe() : m_probe->unsignedProbe(),
            TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("0")}), true),
        finished);
    QCOMPARE(finished, 1);
    QCOMPARE(result.error, std::string("signature_check_failure"));
    // programChecked is emitted only for a program that passed, so a refused signer never emits
    // it.
    QCOMPARE(checked.count(), 0);
    QVERIFY(TaskProbeFixture::report(report).isEmpty());
}

void TestCreateProcessTaskProcessor::testSwitchOffRunsUnsigned()
{
    // Any non-empty value turns the check off, so the unsigned copy runs and its exit code 3 comes
    // back.
    QVERIFY(m_probe->setSwitch(QStringLiteral("1")));
    const QString report = m_probe->newReport();
    CreateProcessTaskProcessor processor;
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(m_probe->unsignedProbe(),
            TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("3")}), true),
        finished);
    QCOMPARE(result.error, std::string());
    QCOMPARE(result.createProcess.exitCode, 3);
    QVERIFY(!TaskProbeFixture::report(report).isEmpty());
}

void TestCreateProcessTaskProcessor::testArgumentsArriveSplit()
{
    const QString report = m_probe->newReport();
    const QString folder = QStringLiteral("/opt/My Programs/Tavora");
    CreateProcessTaskProcessor processor;
    int finished = 0;
    // As a client joins them: the folder quoted, several blanks between items.
    const QString args = report + QStringLiteral("  exit 0 /LOG \"") + folder + QStringLiteral("\"");
    const AdminTaskResult result = run(processor, makeCreateProcessTask(m_probe->signedProbe(), args, true), finished);
    QCOMPARE(result.error, std::string());
    const QStringList lines = TaskProbeFixture::report(report);
    // The first line is the probe's "ran" line; each following line is "arg" and one argument
    // after the report, the quoted folder arriving as a single item without its quotes.
    QCOMPARE(lines.mid(1), (QStringList {"arg exit", "arg 0", "arg /LOG", "arg " + folder}));
}

void TestCreateProcessTaskProcessor::testSwapAfterCheckDoesNotRun_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("script");

    QTest::addRow("program, replaced by rename") << false << false;
    QTest::addRow("program, overwritten in place") << true << false;
    QTest::addRow("shell script, replaced by rename") << false << true;
    QTest::addRow("shell script, overwritten in place") << true << true;
}

void TestCreateProcessTaskProcessor::testSwapAfterCheckDoesNotRun()
{
    QFETCH(bool, inPlace);
    QFETCH(bool, script);

    const QString program = m_probe->dir() + QStringLiteral("/swapped-program");
    // Clears what an earlier row left, as QFile::copy does not overwrite an existing file.
    QFile::remove(program);
    if (script) {
        // In the script rows the installer script is signed straight into the program path, so the
        // checked file is a signed shell script.
        const QString plain = m_probe->dir() + QStringLiteral("/unsigned-script");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(TaskProbeFixture::installerScript("original")) > 0);
        file.close();
        QVERIFY(m_probe->sign(plain, program));
    } else {
        QVERIFY(QFile::copy(m_probe->signedProbe(), program));
    }
    const QString report = m_probe->newReport();
    // A script that read itself at the path would find this payload.
    const QByteArray impostor
        = "#!/bin/sh\necho swapped >> '" + QFile::encodeName(report) + "'\nexit 9\n#payload swapped\n";

    CreateProcessTaskProcessor processor;
    // The swap happens the moment the check passed; in place keeps the same file and rewrites its
    // bytes, while QSaveFile writes a new file and renames it over the path.
    connect(&processor, &CreateProcessTaskProcessor::programChecked, this, [&](const QString& path) {
        QCOMPARE(path, program);
        if (inPlace) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(impostor), qint64(impostor.size()));
        } else {
            QSaveFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(impostor);
            QVERIFY(file.commit());
        }
        // Owner read and execute make the impostor runnable, so only the processor's handling can
        // keep it from running.
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    });
    const QStringList items = script ? QStringList {QStringLiteral("/VERYSILENT")}
                                     : QStringList {QStringLiteral("exit"), QStringLiteral("4")};
    int finished = 0;
    const AdminTaskResult result
        = run(processor, makeCreateProcessTask(program, TaskProbeFixture::probeArgs(report, items), true), finished);
    QCOMPARE(result.error, std::string());
    // The exit codes are those of the checked content, 7 for the script and 4 for the probe, never
    // the impostor's 9.
    QCOMPARE(result.createProcess.exitCode, script ? 7 : 4);
    const QStringList lines = TaskProbeFixture::report(report);
    if (script) {
        // An argument count of 2 is the report plus /VERYSILENT, and the payload "original" shows
        // that "$0" led to the checked content, not to the file now at the path.
        QCOMPARE(lines, (QStringList {"script 2 /VERYSILENT", "original"}));
    } else {
        QVERIFY(lines.value(0).startsWith(QLatin1String("ran")));
    }
    QVERIFY(!lines.contains(QStringLiteral("swapped")));
    // The path really holds the impostor afterwards, so the swap did take effect.
    QCOMPARE(QFile(program).size(), qint64(impostor.size()));
}

void TestCreateProcessTaskProcessor::testGoneWhileCheckingRunsNothing()
{
    // A program large enough that its copy is still being made when its task goes.
    const QString large = m_probe->dir() + QStringLiteral("/large-program");
    QFile file(large);
    // 256 MiB of zeros make the copy slow enough to still be in progress when the processor goes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(256LL * 1024 * 1024));
    file.close();
    auto processor = std::make_unique<CreateProcessTaskProcessor>();
    QSignalSpy finished(processor.get(), &AdminTaskProcessor::finished);
    processor->process(makeCreateProcessTask(large, QString(), true));
    // The check runs off the calling thread, so nothing has finished when process returns.
    QCOMPARE(finished.count(), 0);
    // Destroying the processor mid-check must not let the worker report afterwards; the count
    // stays 0 through the 200 ms wait.
    processor.reset();
    // The worker ends on its own, reporting to nobody.
    QTest::qWait(200);
    QCOMPARE(finished.count(), 0);
    // Removed at once so the large file does not stay in the fixture folder for later tests.
    QVERIFY(QFile::remove(large));
}

void TestCreateProcessTaskProcessor::testFoldersBeyondTheLimitRefusedAtOnce_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<bool>("refused");

    QTest::addRow("one folder") << 1 << 1 << false;
    // Naming the same folder many times counts it once, so even 10,000 repeats stay within the
    // limit.
    QTest::addRow("one folder named 10,000 times") << 1 << 10000 << false;
    // Each folder twice is still only kMaxFolders distinct folders, so this row runs.
    QTest::addRow("as many folders as allowed, each twice") << InstallFolders::kMaxFolders << 2 << false;
    QTest::addRow("one folder more than allowed") << InstallFolders::kMaxFolders + 1 << 1 << true;
    QTest::addRow("20,000 folders") << 20000 << 1 << true;
}

void TestCreateProcessTaskProcessor::testFoldersBeyondTheLimitRefusedAtOnce()
{
    QFETCH(int, folders);
    QFETCH(int, repeats);
    QFETCH(bool, refused);

    const QString report = m_probe->newReport();
    QString args = TaskProbeFixture::probeArgs(report, {QStringLiteral("exit"), QStringLiteral("0")});
    // Folders that exist, as the program is handed only folders the sender could open.
    for (int folder = 0; folder < qMin(folders, InstallFolders::kMaxFolders); ++folder) {
        QVERIFY(QDir().mkpath(QStringLiteral("%1/folder-%2").arg(m_probe->dir()).arg(folder)));
    }
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int folder = 0; folder < folders; ++folder) {
            // Each pass appends " /DIR <folder>" for every folder, giving folders times repeats
            // items in all.
            args += QStringLiteral(" /DIR %1/folder-%2").arg(m_probe->dir()).arg(folder);
        }
    }
    // The budget is shared with the processor's account; its bytesInUse shows whether any copy was
    // charged.
    const auto budget = SealedCopyBudget::create();
    CreateProcessTaskProcessor processor;
    processor.setAccount(SealedCopyAccount {budget, 0u, false});
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    QSignalSpy checked(&processor, &CreateProcessTaskProcessor::programChecked);
    processor.process(makeCreateProcessTask(m_probe->signedProbe(), args, true, 9));
    if (refused) {
        // Before any copy or open: answered within process, as no check ever is.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(processor.result().error, std::string(AdminTaskResult::kErrorUnknown));
        QVERIFY2(processor.refusal().contains("folders"), processor.refusal().constData());
        // No bytes charged, no check and no run: the refusal comes before the program is copied.
        QCOMPARE(budget->bytesInUse(), 0);
        QCOMPARE(checked.count(), 0);
        QCOMPARE(TaskProbeFixture::report(report), QStringList());
        return;
    }
    // An accepted task finishes only later, from the check, and passes it exactly once.
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(60000));
    QCOMPARE(processor.result().error, std::string());
    QCOMPARE(checked.count(), 1);
    QVERIFY(TaskProbeFixture::report(report).value(0).startsWith(QLatin1String("ran")));
}

void TestCreateProcessTaskProcessor::testAbandonedCheckStopsAndGivesItsCopyBack()
{
    // Large enough that its copy is still being made when its sender goes.
    const QString large = m_probe->dir() + QStringLiteral("/large-abandoned");
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(256LL * 1024 * 1024));
    file.close();
    const auto budget = SealedCopyBudget::create();
    CreateProcessTaskProcessor processor;
    processor.setAccount(SealedCopyAccount {budget, 0u, false});
    QSignalSpy finished(&processor, &AdminTaskProcessor::finished);
    processor.process(makeCreateProcessTask(large, QString(), true, 11));
    QCOMPARE(finished.count(), 0);
    // The check is still the task's: it does not go at once, it stops and then finishes.
    QVERIFY(!processor.abandon());
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(processor.result().error, std::string(AdminTaskResult::kErrorUnknown));
    // The refusal text names the sender having left, and the sealed copy's bytes are given back to
    // the budget.
    QVERIFY2(processor.refusal().contains("left"), processor.refusal().constData());
    QCOMPARE(budget->bytesInUse(), 0);
    QVERIFY(!processor.hasStartedProgram());
    // Nothing is left running for it: it may go at once now.
    QVERIFY(processor.abandon());
    QVERIFY(QFile::remove(large));
}

void TestCreateProcessTaskProcessor::testProgramToldItsClient_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("told");

    // The probe reports a variable as "env NAME=value", or "env NAME unset" when the program does
    // not have it.
    const QString client = QStringLiteral("env %1=65534").arg(QLatin1String(kAdminTaskClientUidVariable));
    const QString nobody = QStringLiteral("env %1 unset").arg(QLatin1String(kAdminTaskClientUidVariable));
    QTest::addRow("checked, waited") << true << true << true << client;
    QTest::addRow("checked, not waited") << true << false << true << client;
    QTest::addRow("check off, waited") << false << true << true << client;
    QTest::addRow("check off, not waited") << false << false << true << client;
    QTest::addRow("no client named") << true << true << false << nobody;
}

void TestCreateProcessTaskProcessor::testProgramToldItsClient()
{
    QFETCH(bool, checked);
    QFETCH(bool, wait);
    QFETCH(bool, named);
    QFETCH(QString, told);

    QVERIFY(m_probe->setSwitch(checked ? QString() : QStringLiteral("1")));
    // Whoever started the service may not speak for its clients.
    qputenv(kAdminTaskClientUidVariable, "0");
    const QString report = m_probe->newReport();
    CreateProcessTaskProcessor processor;
    if (named) {
        processor.setClientUid(65534);
    }
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(checked ? m_probe->signedProbe() : m_probe->unsignedProbe(),
            TaskProbeFixture::probeArgs(
                report, {QStringLiteral("env"), QString::fromLatin1(kAdminTaskClientUidVariable)}),
            wait),
        finished);
    // Unset at once so the 0 cannot leak into later rows even if a check below fails.
    qunsetenv(kAdminTaskClientUidVariable);
    QCOMPARE(result.error, std::string());
    // Retried for up to 30 seconds because a task not waited for finishes before the probe has
    // written its report.
    QTRY_COMPARE_WITH_TIMEOUT(TaskProbeFixture::reportedVariables(report), QStringList {told}, 30000);
}

void TestCreateProcessTaskProcessor::testEnvironmentPassesByteForByte_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("wait");

    // Each of the four check and wait combinations runs under both locales, eight rows in all.
    for (const QByteArray& locale : {QByteArray("C.UTF-8"), QByteArray("C")}) {
        const char* tag = locale.constData();
        QTest::addRow("sealed, waited, %s", tag) << locale << true << true;
        QTest::addRow("sealed, detached, %s", tag) << locale << true << false;
        QTest::addRow("check off, waited, %s", tag) << locale << false << true;
        QTest::addRow("check off, detached, %s", tag) << locale << false << false;
    }
}

void TestCreateProcessTaskProcessor::testEnvironmentPassesByteForByte()
{
    QFETCH(QByteArray, locale);
    QFETCH(bool, checked);
    QFETCH(bool, wait);
    // In the test's own process the row is run again in a child with the given locale; the child's
    // output becomes the failure message, and the parent stops here.
    if (!TestLocaleRun::isChild()) {
        QString output;
        QVERIFY2(TestLocaleRun::runCurrentRow(locale, output), qPrintable(output));
        return;
    }

    // A value no encoding of text can hold: the program gets the very bytes the service has.
    QVERIFY(qputenv("TAV_TEST_BYTES", QByteArray("caf\xE9")));
    QVERIFY(m_probe->setSwitch(checked ? QString() : QStringLiteral("1")));
    const QString report = m_probe->newReport();
    CreateProcessTaskProcessor processor;
    int finished = 0;
    const AdminTaskResult result = run(processor,
        makeCreateProcessTask(checked ? m_probe->signedProbe() : m_probe->unsignedProbe(),
            TaskProbeFixture::probeArgs(report, {QStringLiteral("env"), QStringLiteral("TAV_TEST_BYTES")}), wait),
        finished);
    QCOMPARE(result.error, std::string());
    // An "env " line after the first line means the probe has reported the variable.
    QTRY_VERIFY_WITH_TIMEOUT(rawReport(report).contains("\nenv "), 30000);
    const QByteArrayList lines = rawReport(report).split('\n');
    // On failure the lines are shown joined by "|" as hex, so the exact bytes are visible.
    QVERIFY2(lines.contains(QByteArray("env TAV_TEST_BYTES=caf\xE9")), lines.join('|').toHex(' ').constData());
}

// Runs with a core application and its event loop, which the signals, spies and queued finished
// reports need.
QTEST_GUILESS_MAIN(TestCreateProcessTaskProcessor)
#include "TestCreateProcessTaskProcessor.moc"
