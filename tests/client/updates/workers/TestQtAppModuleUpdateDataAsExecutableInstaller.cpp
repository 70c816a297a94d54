// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <future>
#include <memory>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "TaskProbeFixture.h"
#include "client/updates/workers/QtAppModuleUpdateDataAsExecutableInstaller.h"
#include "platform/AbstractProgramFolderLock.h"
#include "support/TestWait.h"
#include "support/linux/TestUnusableLock.h"

namespace
{
constexpr int kWaitMs = 60000;

/** The process's state letter from /proc ("R", "S", "Z", ...); empty once it is gone. */
QString processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString line = QString::fromUtf8(stat.readAll());
    const int end = line.lastIndexOf(QLatin1Char(')'));
    return end < 0 ? QString() : line.mid(end + 2, 1);
}

/** The pid the probe noted in report ("ran <pid> uid <uid>"); 0 before it ran. */
qint64 probePid(const QString& report)
{
    const QStringList lines = TaskProbeFixture::report(report);
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^ran (\\d+) ")).match(line);
        if (match.hasMatch()) {
            return match.captured(1).toLongLong();
        }
    }
    return 0;
}
} // namespace

/** The direct start of an installer: outcomes, failed starts, and an abort that lets it run on. */
class TestQtAppModuleUpdateDataAsExecutableInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testOutcome_data();
    void testOutcome();
    void testAbortLeavesInstallerRunning();
    void testAbortBeforeStartStartsNothing();
    void testWaitsForOtherInstallerOfFolder();
    void testUnusableLockFailsAtOnce_data();
    void testUnusableLockFailsAtOnce();

private:
    /** The program folder the installers install into, of this test alone. */
    QString programFolder() const;
    static void touch(const QString& path);

    QTemporaryDir m_dir;
    int m_reports = 0;
};

void TestQtAppModuleUpdateDataAsExecutableInstaller::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(programFolder()));
}

QString TestQtAppModuleUpdateDataAsExecutableInstaller::programFolder() const
{
    return m_dir.filePath(QStringLiteral("program"));
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::touch(const QString& path)
{
    QFile flag(path);
    QVERIFY(flag.open(QIODevice::WriteOnly));
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testOutcome_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<bool>("ran");

    const QString probe = QStringLiteral(TAV_TASK_PROBE);
    QTest::addRow("exit 0") << probe << QStringList {"exit", "0"} << true << "" << true;
    QTest::addRow("exit 3") << probe << QStringList {"exit", "3"} << false << "unknown setup error: 3" << true;
    // The end of the process decides after its error: the signal stands as the code.
    QTest::addRow("crash") << probe << QStringList {"crash"} << false
                           << QStringLiteral("unknown setup error: %1").arg(SIGSEGV) << true;
    QTest::addRow("missing program") << m_dir.filePath(QStringLiteral("missing")) << QStringList() << false
                                     << "Failed to start installer. Error: 0" << false;
    // QProcess reports this one inside start, before any loop could run.
    QTest::addRow("no program at all") << QString() << QStringList() << false << "Failed to start installer. Error: 0"
                                       << false;
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testOutcome()
{
    QFETCH(QString, program);
    QFETCH(QStringList, command);
    QFETCH(bool, ok);
    QFETCH(QString, errorText);
    QFETCH(bool, ran);

    const QString report = m_dir.filePath(QStringLiteral("report-%1").arg(++m_reports));
    QtAppModuleUpdateDataAsExecutableInstaller installer(program, QStringList {report} + command, true);
    installer.setProgramFolder(programFolder());
    QCOMPARE(installer.install(), ok);
    QCOMPARE(QString::fromStdString(installer.errorText()), errorText);
    QCOMPARE(probePid(report) != 0, ran);
    QVERIFY(installer.installerQuery());
    QCOMPARE(installer.progress()->value(), quint64(0));
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testAbortLeavesInstallerRunning()
{
    const QString report = m_dir.filePath(QStringLiteral("report-%1").arg(++m_reports));
    const QString release = m_dir.filePath(QStringLiteral("release-%1").arg(m_reports));
    auto installer = std::make_unique<QtAppModuleUpdateDataAsExecutableInstaller>(
        QStringLiteral(TAV_TASK_PROBE), QStringList {report, "wait-file", release, "0"}, true);
    installer->setProgramFolder(programFolder());
    // As in the program: the install blocks an update worker, the abort comes from the main thread.
    std::future<bool> installed = std::async(std::launch::async, [&installer] { return installer->install(); });
    const auto started
        = TestWait::forSnapshot([&report]() { return probePid(report); }, [](qint64 pid) { return pid != 0; }, kWaitMs);
    QVERIFY(started.satisfied);
    const qint64 pid = started.value;

    QVERIFY(installer->progress()->abort());
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    QVERIFY(!installed.get());
    QVERIFY(installer->errorText().empty());
    installer.reset();

    const QString state = processState(pid);
    QVERIFY2(!state.isEmpty() && state != QStringLiteral("Z"), qPrintable(state));
    // Nobody waits for it any more, but it is still the one installer of the program folder.
    const auto lock = AbstractProgramFolderLock::create(programFolder());
    QVERIFY(lock);
    QVERIFY(!lock->tryLock());
    // It goes on to its own end once it is told to.
    touch(release);
    const auto ended = TestWait::forSnapshot([pid]() { return processState(pid); },
        [](const QString& state) { return state.isEmpty() || state == QLatin1String("Z"); }, kWaitMs);
    QVERIFY2(ended.satisfied, qPrintable(ended.value));
    // Its keeper lets go once it has recorded the end, a moment after the installer's own end.
    QTRY_VERIFY_WITH_TIMEOUT(lock->tryLock(), kWaitMs);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testAbortBeforeStartStartsNothing()
{
    const QString report = m_dir.filePath(QStringLiteral("report-%1").arg(++m_reports));
    QtAppModuleUpdateDataAsExecutableInstaller installer(
        QStringLiteral(TAV_TASK_PROBE), QStringList {report, "exit", "0"}, true);
    installer.setProgramFolder(programFolder());
    QVERIFY(installer.abort());
    QVERIFY(!installer.install());
    QVERIFY(installer.errorText().empty());
    QCOMPARE(probePid(report), 0);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testWaitsForOtherInstallerOfFolder()
{
    // An installer that an earlier, killed copy of the program started still runs.
    auto other = AbstractProgramFolderLock::create(programFolder());
    QVERIFY(other && other->tryLock());
    const QString report = m_dir.filePath(QStringLiteral("report-%1").arg(++m_reports));
    QtAppModuleUpdateDataAsExecutableInstaller installer(
        QStringLiteral(TAV_TASK_PROBE), QStringList {report, "exit", "0"}, true);
    installer.setProgramFolder(programFolder());
    std::future<bool> installed = std::async(std::launch::async, [&installer] { return installer.install(); });
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
    QCOMPARE(probePid(report), 0);

    other.reset();
    QCOMPARE(installed.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    QVERIFY(installed.get());
    QVERIFY(probePid(report) != 0);
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testUnusableLockFailsAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::addRow("another user's file") << QStringLiteral("foreign")
                                         << QStringLiteral("its lock file belongs to another user");
    QTest::addRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("its lock file is no plain file");
}

void TestQtAppModuleUpdateDataAsExecutableInstaller::testUnusableLockFailsAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString cannot = TestUnusableLock::cannotMake(kind);
    if (!cannot.isEmpty()) {
        QSKIP(qPrintable(cannot));
    }
    // The program folder's lock file is one no installer can ever take.
    const QString folder = m_dir.filePath(QStringLiteral("unusable-") + kind);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(TestUnusableLock::make(folder, kind));
    const QString report = m_dir.filePath(QStringLiteral("report-%1").arg(++m_reports));
    QtAppModuleUpdateDataAsExecutableInstaller installer(
        QStringLiteral(TAV_TASK_PROBE), QStringList {report, "exit", "0"}, true);
    installer.setProgramFolder(folder);
    // Returns without waiting for anyone: the wait would have no end.
    QVERIFY(!installer.install());
    QVERIFY(!installer.isWaitingForOtherInstaller());
    const QString error = QString::fromStdString(installer.errorText());
    QVERIFY2(error.contains(QStringLiteral("cannot be used: ") + reason), qPrintable(error));
    QCOMPARE(probePid(report), 0);
}

QTEST_GUILESS_MAIN(TestQtAppModuleUpdateDataAsExecutableInstaller)
#include "TestQtAppModuleUpdateDataAsExecutableInstaller.moc"
