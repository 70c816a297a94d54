// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/wait.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include "platform/AbstractUrlLauncher.h"
#include "support/FakeDesktopLauncher.h"
#include "support/linux/TestProcessState.h"

namespace
{
/** What the outcomes of one launcher said, and on which threads. */
struct Outcomes
{
    // Guards said and onCallersThread. Outcomes may run on the launcher's thread while the test
    // reads.
    std::mutex mutex;
    // Each outcome's value, in arrival order.
    QList<bool> said;
    // How many outcomes ran on the thread passed to recorder. The tests expect zero.
    int onCallersThread = 0;

    // The returned outcome holds its own shared_ptr to this Outcomes, so a late outcome still
    // writes to live memory.
    AbstractUrlLauncher::Outcome recorder(const std::shared_ptr<Outcomes>& self, QThread* caller)
    {
        return [self, caller](bool opened) {
            const std::lock_guard<std::mutex> lock(self->mutex);
            self->said << opened;
            self->onCallersThread += QThread::currentThread() == caller ? 1 : 0;
        };
    }
    // Returns a copy taken under the lock, so the QTRY macros can poll while another thread
    // appends.
    QList<bool> list()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return said;
    }
};

// Counts this process's threads as the entries of /proc/self/task. Tests compare counts before and
// after to see the watcher threads end.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
} // namespace

/** The desktop's "xdg-open" as the link launcher: its answers, its own thread, its end while launches are pending. */
class TestUrlLauncherXdg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testOutcome_data();
    void testOutcome();
    void testNoLauncherOnThePath();
    void testDestroyedWhileLaunchPending();
    void testEachLaunchCollectedWhenItEnds_data();
    void testEachLaunchCollectedWhenItEnds();
    void testDestroyedOnItsOwnThread_data();
    void testDestroyedOnItsOwnThread();
    void testNoThreadStartsNothing();
    void testOutlivesTheApplication();

private:
    // The fake xdg-open, installed once for all test functions. Its behaviour, the pids it started
    // and the lines it wrote are what the tests read.
    FakeDesktopLauncher m_desktop;
};

void TestUrlLauncherXdg::initTestCase()
{
    // Every later test depends on the fake standing first on the path.
    QVERIFY(m_desktop.install());
}

void TestUrlLauncherXdg::testOutcome_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("opened");

    // Maps each fake behaviour to the expected outcome. OpensAndStays counts as opened even though
    // its process keeps running.
    QTest::addRow("opened") << int(FakeDesktopLauncher::Opens) << true;
    QTest::addRow("no handler") << int(FakeDesktopLauncher::NoHandler) << false;
    QTest::addRow("handler fails") << int(FakeDesktopLauncher::HandlerFails) << false;
    QTest::addRow("launcher killed") << int(FakeDesktopLauncher::Killed) << false;
    QTest::addRow("browser kept in the foreground") << int(FakeDesktopLauncher::OpensAndStays) << true;
}

void TestUrlLauncherXdg::testOutcome()
{
    QFETCH(int, behaviour);
    QFETCH(bool, opened);

    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::Behaviour(behaviour)));
    // Pids pile up across test functions, so counts are taken relative to this value.
    const int before = m_desktop.pids().size();
    const auto outcomes = std::make_shared<Outcomes>();
    const std::unique_ptr<AbstractUrlLauncher> launcher = AbstractUrlLauncher::create();
    const QUrl url(QStringLiteral("mailto:support@tavora.example"));
    QVERIFY(launcher->open(url, outcomes->recorder(outcomes, QThread::currentThread())));
    // The answer of a launcher that stays comes while it still runs.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes->list(), QList<bool> {opened}, 20000);
    // No outcome ran on the caller's thread.
    QCOMPARE(outcomes->onCallersThread, 0);
    // Exactly one launcher process started for this launch.
    QCOMPARE(m_desktop.pids().size(), before + 1);
    if (behaviour == FakeDesktopLauncher::OpensAndStays) {
        // The staying launcher got the URL as text. After letGo, its last line "ended" shows it
        // finished.
        QCOMPARE(m_desktop.lines().last(), url.toString());
        m_desktop.letGo();
        QTRY_COMPARE(m_desktop.lines().last(), QStringLiteral("ended"));
    }
    // A second launch on the same launcher answers as well.
    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::NoHandler));
    QVERIFY(launcher->open(url, outcomes->recorder(outcomes, QThread::currentThread())));
    // The second answer is appended and the first is kept.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes->list(), (QList<bool> {opened, false}), 20000);
}

void TestUrlLauncherXdg::testNoLauncherOnThePath()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QByteArray path = qgetenv("PATH");
    // With an empty directory as PATH, xdg-open cannot be found.
    qputenv("PATH", empty.path().toLocal8Bit());
    const auto outcomes = std::make_shared<Outcomes>();
    const std::unique_ptr<AbstractUrlLauncher> launcher = AbstractUrlLauncher::create();
    const bool started = launcher->open(
        QUrl(QStringLiteral("https://www.tavora.example/")), outcomes->recorder(outcomes, QThread::currentThread()));
    // PATH is restored before any check, so a failing check cannot leave it emptied.
    qputenv("PATH", path);
    // open reports the failure directly, and the outcome is never called.
    QVERIFY(!started);
    QCOMPARE(outcomes->list(), QList<bool>());
}

void TestUrlLauncherXdg::testDestroyedWhileLaunchPending()
{
    // The fake waits for letGo before answering "no handler", so the launch is still pending when
    // the launcher is destroyed.
    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::NoHandlerWhenLetGo));
    const int threadsBefore = threadCount();
    const int before = m_desktop.pids().size();
    auto outcomes = std::make_shared<Outcomes>();
    // What the program's outcome touches goes with the program: an outcome after that uses freed memory.
    auto* program = new std::atomic<int>(0);
    std::unique_ptr<AbstractUrlLauncher> launcher = AbstractUrlLauncher::create();
    const auto recorder = outcomes->recorder(outcomes, QThread::currentThread());
    // The outcome increments program, so any outcome after the delete below would write freed
    // memory.
    QVERIFY(launcher->open(QUrl(QStringLiteral("mailto:support@tavora.example")), [recorder, program](bool opened) {
        ++*program;
        recorder(opened);
    }));
    // Waits until the fake process has actually started, so reset meets a running launch.
    QTRY_COMPARE(m_desktop.pids().size(), before + 1);

    // The program quits while the desktop still works on the link: its end waits for nothing.
    launcher.reset();
    // Freed right after reset, so no outcome may run after reset has returned.
    delete program;
    // On a slow machine the answer may have come before; none comes after.
    const int told = outcomes->list().size();
    // The pending launch is the most recently started pid.
    const qint64 pid = m_desktop.pids().last();
    m_desktop.letGo();
    // The launcher that was left running is collected once it ends, and nothing stays behind.
    QTRY_VERIFY_WITH_TIMEOUT(TestProcessState::isCollected(pid), 20000);
    // Back to the earlier count means the watcher thread ended too.
    QTRY_COMPARE(threadCount(), threadsBefore);
    QCOMPARE(outcomes->list().size(), told);
}

void TestUrlLauncherXdg::testEachLaunchCollectedWhenItEnds_data()
{
    // launcherGoes destroys the launcher while both launches still run. shortFirst picks which of
    // the two is let go first.
    QTest::addColumn<bool>("launcherGoes");
    QTest::addColumn<bool>("shortFirst");

    QTest::addRow("watched, the short one started last") << false << false;
    QTest::addRow("left running, the short one started last") << true << false;
    QTest::addRow("left running, the short one started first") << true << true;
}

void TestUrlLauncherXdg::testEachLaunchCollectedWhenItEnds()
{
    QFETCH(bool, launcherGoes);
    QFETCH(bool, shortFirst);

    // Both keep a browser in the foreground; the test lets each go on its own.
    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::OpensAndStays));
    const int threadsBefore = threadCount();
    const int before = m_desktop.pids().size();
    std::unique_ptr<AbstractUrlLauncher> launcher = AbstractUrlLauncher::create();
    const QUrl url(QStringLiteral("https://www.tavora.example/"));
    // Opened with no outcome at all. The launch must still be collected when it ends.
    QVERIFY(launcher->open(url));
    QTRY_COMPARE(m_desktop.pids().size(), before + 1);
    QVERIFY(launcher->open(url));
    QTRY_COMPARE(m_desktop.pids().size(), before + 2);
    // Pids are in start order: index before is the first launch, before + 1 the second.
    const qint64 shortPid = m_desktop.pids().at(shortFirst ? before : before + 1);
    const qint64 longPid = m_desktop.pids().at(shortFirst ? before + 1 : before);
    if (launcherGoes) {
        launcher.reset();
    }

    m_desktop.letGo(shortPid);
    QTRY_VERIFY_WITH_TIMEOUT(TestProcessState::isCollected(shortPid), 20000);
    // The short launch is reaped while the long one still runs, so collecting does not wait for
    // launches in start order.
    QVERIFY(TestProcessState::isRunning(longPid));
    m_desktop.letGo(longPid);
    QTRY_VERIFY_WITH_TIMEOUT(TestProcessState::isCollected(longPid), 20000);
    // Resetting an already empty unique_ptr does nothing, so this also covers the rows where the
    // launcher went earlier.
    launcher.reset();
    QTRY_COMPARE(threadCount(), threadsBefore);
}

void TestUrlLauncherXdg::testDestroyedOnItsOwnThread_data()
{
    // In the second row, deleting from inside the outcome must not wait for the staying launch.
    QTest::addColumn<bool>("otherStillRunning");

    QTest::addRow("nothing else running") << false;
    QTest::addRow("another launcher still running") << true;
}

void TestUrlLauncherXdg::testDestroyedOnItsOwnThread()
{
    QFETCH(bool, otherStillRunning);

    const int threadsBefore = threadCount();
    // The program's objects that own the launcher may go with the last answer it gives.
    AbstractUrlLauncher* launcher = AbstractUrlLauncher::create().release();
    const QUrl url(QStringLiteral("mailto:support@tavora.example"));
    qint64 stayingPid = -1;
    if (otherStillRunning) {
        QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::OpensAndStays));
        const int before = m_desktop.pids().size();
        QVERIFY(launcher->open(url));
        QTRY_COMPARE(m_desktop.pids().size(), before + 1);
        stayingPid = m_desktop.pids().last();
    }
    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::NoHandler));
    auto destroyed = std::make_shared<std::atomic<bool>>(false);
    // The outcome deletes its own launcher from the launcher's thread, before the outcome has
    // returned.
    QVERIFY(launcher->open(url, [launcher, destroyed](bool /*opened*/) {
        delete launcher;
        *destroyed = true;
    }));
    // destroyed is set only after delete returned, so the delete neither blocked nor deadlocked.
    QTRY_VERIFY_WITH_TIMEOUT(*destroyed, 20000);
    if (otherStillRunning) {
        // The staying launch is not yet reaped. After letGo it is reaped, although its launcher is
        // gone.
        QVERIFY(!TestProcessState::isCollected(stayingPid));
        m_desktop.letGo();
        QTRY_VERIFY_WITH_TIMEOUT(TestProcessState::isCollected(stayingPid), 20000);
    }
    // The watching thread ended once the answer returned.
    QTRY_COMPARE(threadCount(), threadsBefore);
}

void TestUrlLauncherXdg::testNoThreadStartsNothing()
{
    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::Opens));
    const int before = m_desktop.pids().size();
    const auto outcomes = std::make_shared<Outcomes>();
    const std::unique_ptr<AbstractUrlLauncher> launcher = AbstractUrlLauncher::create();

    // Threads get a stack no machine has: none can start, as when the process is out of threads.
    pthread_attr_t saved;
    // Saves the process-wide default thread attributes so they can be put back.
    QCOMPARE(pthread_getattr_default_np(&saved), 0);
    pthread_attr_t impossible;
    QCOMPARE(pthread_attr_init(&impossible), 0);
    // 1 << 46 bytes is 64 TiB of stack, so no thread created with it can start.
    QCOMPARE(pthread_attr_setstacksize(&impossible, std::size_t(1) << 46), 0);
    // pthread_setattr_default_np is a glibc extension. Threads created without explicit attributes
    // take this default.
    QCOMPARE(pthread_setattr_default_np(&impossible), 0);
    bool started = true;
    // The defaults are restored even if open throws; QFAIL then returns from the test.
    try {
        started = launcher->open(QUrl(QStringLiteral("https://www.tavora.example/")),
            outcomes->recorder(outcomes, QThread::currentThread()));
    } catch (...) {
        pthread_setattr_default_np(&saved);
        QFAIL("opening a link threw");
    }
    // Restored before any check, so a failure does not leave the process unable to start threads.
    QCOMPARE(pthread_setattr_default_np(&saved), 0);
    pthread_attr_destroy(&impossible);
    pthread_attr_destroy(&saved);

    QVERIFY(!started);
    // Nothing was started that nobody watches.
    QCOMPARE(m_desktop.pids().size(), before);
    QCOMPARE(outcomes->list(), QList<bool>());

    // With threads again, the same launcher works.
    QVERIFY(launcher->open(
        QUrl(QStringLiteral("https://www.tavora.example/")), outcomes->recorder(outcomes, QThread::currentThread())));
    // Only the second launch's answer arrives; the failed launch gave none.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes->list(), QList<bool> {true}, 20000);
}

void TestUrlLauncherXdg::testOutlivesTheApplication()
{
    QVERIFY(m_desktop.setBehaviour(FakeDesktopLauncher::OpensAndStays));
    const int before = m_desktop.pids().size();
    QProcess program;
    // A helper program whose path the build supplies. The test expects it to start a staying
    // launch and then end.
    program.start(QStringLiteral(TAV_LAUNCHER_AFTER_APPLICATION), QStringList());
    QVERIFY(program.waitForStarted(20000));
    // Its staying fake launcher shows up as one new pid.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.pids().size(), before + 1, 20000);
    const qint64 pid = m_desktop.pids().last();
    // Its end waits for nothing, though the launcher it left running still does.
    const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(60000);
    if (!ended) {
        // Killed so a hung helper does not outlive the test.
        program.kill();
        program.waitForFinished();
    }
    // The left launcher is let go whatever happened, so it does not linger.
    m_desktop.letGo(pid);
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The helper's stderr becomes the failure message.
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
}

QTEST_GUILESS_MAIN(TestUrlLauncherXdg)
#include "TestUrlLauncherXdg.moc"
