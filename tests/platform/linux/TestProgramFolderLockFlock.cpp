// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "platform/LockHoldingProcess.h"
#include "platform/linux/ProgramFolderLockFlock.h"
#include "support/TestChildProcess.h"
#include "support/TestLocaleRun.h"
#include "support/TestOtherUser.h"
#include "support/TestOwnUser.h"
#include "support/linux/TestUnusableLock.h"

using State = AbstractProgramFolderLock::LastInstall::State;
// Registers the install state enum with Qt's meta-type system, so the _data tables can hold it in
// a column and QFETCH can read it back.
Q_DECLARE_METATYPE(State)

/** The program folder's lock on real folders, with real programs that run under it. */
class TestProgramFolderLockFlock : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each one starts with an empty
    // temporary folder and no lock file, status record or permission change carried over.
    void init();
    void testOneHolderAtATime();
    void testProgramHoldsLockAfterStarterLetGo();
    void testOtherProgramsDoNotGetLock();
    void testWhatProgramLeavesRunningHoldsNothing();
    void testKilledKeeperTakesProgramWithIt();
    void testKeeperPassesEndOn_data();
    void testKeeperPassesEndOn();
    void testKeeperPassesEnvironmentByteForByte_data();
    void testKeeperPassesEnvironmentByteForByte();
    void testOtherUserCannotHoldLock_data();
    void testOtherUserCannotHoldLock();
    void testUnsoundLockFileIsRefused_data();
    void testUnsoundLockFileIsRefused();
    void testPrivateGroupFolderIsSound();
    void testUnrenamedRecordIsTheLater();
    void testKeeperKnownByStartTime();
    void testNoFolderNoLock_data();
    void testNoFolderNoLock();

private:
    /** A program that runs until its input is closed, under lock when one is given. */
    static void startWaiting(LockHoldingProcess& process);
    // Builds the lock file's path from the class constant, so tests that inspect or plant a file
    // there use the same name that open and tryLock use.
    QString lockFile() const;

    // Replaced in init; the previous QTemporaryDir is destroyed at that moment, which removes the
    // last test's folder and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProgramFolderLockFlock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestProgramFolderLockFlock::lockFile() const
{
    return m_dir->filePath(QString::fromLatin1(ProgramFolderLockFlock::kLockFileName));
}

void TestProgramFolderLockFlock::startWaiting(LockHoldingProcess& process)
{
    // The shell's read blocks until a line or end of input arrives on stdin, so the child runs
    // until the test calls closeWriteChannel. QVERIFY here leaves only this helper, and the
    // calling test carries on.
    process.startUnderLock(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    QVERIFY(process.waitForStarted());
}

void TestProgramFolderLockFlock::testOneHolderAtATime()
{
    // Two separate lock objects on one folder, behaving as two programs that compete for it.
    auto first = ProgramFolderLockFlock::open(m_dir->path());
    auto second = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(first && second);
    QVERIFY(first->tryLock());
    QVERIFY(first->isLocked());
    QVERIFY(!second->tryLock());
    QVERIFY(!second->isLocked());
    // Destroying the first holder has to release the lock, and the second object's retry shows it
    // did.
    first.reset();
    QVERIFY(second->tryLock());
    // The lock lives in a file only its owner may open.
    struct stat info = {};
    // lstat rather than stat, so a symbolic link at that path would show up as a link and fail the
    // regular-file check.
    QCOMPARE(::lstat(QFile::encodeName(lockFile()).constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    // With the mode masked to its permission bits, 0600 means read and write for the owner and
    // nothing for group or others.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(info.st_uid, ::geteuid());
}

void TestProgramFolderLockFlock::testProgramHoldsLockAfterStarterLetGo()
{
    auto starter = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(starter && starter->tryLock());
    // The process is started from the starter's held lock. After the starter is destroyed, the
    // next tryLock has to fail, because the running process still holds the lock.
    LockHoldingProcess program(starter.get());
    startWaiting(program);
    starter.reset();

    auto next = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(next);
    QVERIFY(!next->tryLock());
    // While the program runs, the folder's record has to say Running and name a keeper that is
    // still alive.
    const auto running = AbstractProgramFolderLock::lastInstall(m_dir->path());
    QCOMPARE(running.state, State::Running);
    QVERIFY(AbstractProgramFolderLock::isKeeperAlive(running));
    // Closing stdin ends the shell's read. Only after the process has finished is the lock free
    // for next.
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished());
    QVERIFY(next->tryLock());
}

void TestProgramFolderLockFlock::testOtherProgramsDoNotGetLock()
{
    auto starter = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(starter && starter->tryLock());
    // One process started with no lock at all, and one started from a lock object that never
    // called tryLock.
    LockHoldingProcess plain(nullptr);
    startWaiting(plain);
    // Not locked yet: nothing to keep.
    auto unlocked = ProgramFolderLockFlock::open(m_dir->path());
    LockHoldingProcess early(unlocked.get());
    startWaiting(early);
    starter.reset();

    auto next = ProgramFolderLockFlock::open(m_dir->path());
    // Both children are still running at this point. The lock can be taken anyway, so neither of
    // them picked up a hold from its starter.
    QVERIFY(next && next->tryLock());
    plain.closeWriteChannel();
    early.closeWriteChannel();
    QVERIFY(plain.waitForFinished());
    QVERIFY(early.waitForFinished());
}

void TestProgramFolderLockFlock::testWhatProgramLeavesRunningHoldsNothing()
{
    // An installer that leaves a helper of its own running, in a session of its own, and ends.
    const QString helperPid = m_dir->filePath(QStringLiteral("helper.pid"));
    auto starter = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(starter && starter->tryLock());
    LockHoldingProcess installer(starter.get());
    // setsid runs sleep in a new session with all three standard streams on /dev/null and in the
    // background. $! writes its pid to the file, and the shell exits 0 at once, leaving the helper
    // running.
    installer.startUnderLock(QStringLiteral("sh"),
        {QStringLiteral("-c"),
            QStringLiteral("setsid sleep 600 </dev/null >/dev/null 2>&1 & echo $! > '%1'; exit 0").arg(helperPid)});
    QVERIFY(installer.waitForFinished(60000));
    QCOMPARE(installer.exitCode(), 0);
    starter.reset();
    QFile pidFile(helperPid);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t helper = pidFile.readAll().trimmed().toInt();
    // Signal 0 delivers nothing and only checks that the helper exists and can be signalled.
    QVERIFY(helper > 0 && ::kill(helper, 0) == 0);

    auto next = ProgramFolderLockFlock::open(m_dir->path());
    // The result is stored before the helper is killed, so the helper is cleaned up even when the
    // lock check fails.
    const bool freed = next && next->tryLock();
    ::kill(helper, SIGKILL);
    QVERIFY(freed);
    // The record reflects the installer's own end, not the helper it left running.
    QCOMPARE(AbstractProgramFolderLock::lastInstall(m_dir->path()).state, State::Exited);
}

void TestProgramFolderLockFlock::testKilledKeeperTakesProgramWithIt()
{
    const QString programPid = m_dir->filePath(QStringLiteral("program.pid"));
    auto starter = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(starter && starter->tryLock());
    LockHoldingProcess installer(starter.get());
    // echo $$ writes the shell's pid, and exec then replaces the shell with sleep under that same
    // pid. The file therefore names the sleeping program.
    installer.startUnderLock(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$ > '%1'; exec sleep 600").arg(programPid)});
    // Polls for up to 30 s until the pid file has content, because the shell writes it only after
    // it starts.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(programPid).size() > 0, 30000);
    starter.reset();
    QFile pidFile(programPid);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t program = pidFile.readAll().trimmed().toInt();
    // The process that QProcess started is not the program itself, so killing it tests whether the
    // program goes down with it.
    QVERIFY(program > 0 && program != installer.processId());

    // Never an installer running on without the lock.
    installer.kill();
    QVERIFY(installer.waitForFinished());
    QDeadlineTimer deadline(30000);
    // Polls every 50 ms, for at most 30 s, until the program no longer exists.
    while (::kill(program, 0) == 0 && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    // A failing kill means no such process is left. If the program is still alive, this same call
    // kills it before the check fails.
    const bool programGone = ::kill(program, SIGKILL) != 0;
    QVERIFY(programGone);
    auto next = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(next && next->tryLock());
}

void TestProgramFolderLockFlock::testKeeperPassesEndOn_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QProcess::ExitStatus>("exitStatus");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("value");

    // For a normal exit, exitCode and value carry the shell's exit status. In the killed row,
    // QProcess reports CrashExit, and the test expects the signal number both as exitCode and as
    // the record's value.
    QTest::addRow("exit 0") << "exit 0" << QProcess::NormalExit << 0 << State::Exited << 0;
    QTest::addRow("exit 3") << "exit 3" << QProcess::NormalExit << 3 << State::Exited << 3;
    // kill -KILL $$ sends SIGKILL to the shell itself.
    QTest::addRow("killed") << "kill -KILL $$" << QProcess::CrashExit << int(SIGKILL) << State::Signalled
                            << int(SIGKILL);
}

void TestProgramFolderLockFlock::testKeeperPassesEndOn()
{
    QFETCH(QString, script);
    QFETCH(QProcess::ExitStatus, exitStatus);
    QFETCH(int, exitCode);
    QFETCH(State, state);
    QFETCH(int, value);

    // An absolute path, so the record's program field can be compared exactly.
    const QString program = QStringLiteral("/bin/sh");
    quint64 serial = 0;
    // Two installs in one fresh folder: the serial starts from 0 in this loop, so the records must
    // carry 1 and then 2, each one more than the last.
    for (int run = 0; run < 2; ++run) {
        auto lock = ProgramFolderLockFlock::open(m_dir->path());
        QVERIFY(lock && lock->tryLock());
        LockHoldingProcess installer(lock.get());
        installer.startUnderLock(program, {QStringLiteral("-c"), script});
        QVERIFY(installer.waitForFinished(60000));
        QCOMPARE(installer.exitStatus(), exitStatus);
        QCOMPARE(installer.exitCode(), exitCode);

        const auto install = AbstractProgramFolderLock::lastInstall(m_dir->path());
        QCOMPARE(install.serial, serial + 1);
        QCOMPARE(install.state, state);
        QCOMPARE(install.value, value);
        QCOMPARE(install.program, program);
        // Once the installer has finished, its keeper must no longer count as alive.
        QVERIFY(!AbstractProgramFolderLock::isKeeperAlive(install));
        serial = install.serial;
    }
    // Every user may read how the last install ended.
    QCOMPARE(QFileInfo(m_dir->filePath(QString::fromLatin1(ProgramFolderLockFlock::kStatusFileName))).permissions()
            & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
        QFileDevice::ReadOther);
}

void TestProgramFolderLockFlock::testKeeperPassesEnvironmentByteForByte_data()
{
    QTest::addColumn<QByteArray>("locale");

    QTest::addRow("C.UTF-8") << QByteArray("C.UTF-8");
    QTest::addRow("C") << QByteArray("C");
}

void TestProgramFolderLockFlock::testKeeperPassesEnvironmentByteForByte()
{
    QFETCH(QByteArray, locale);
    // The parent run starts this test again in a child process under the row's locale and reports
    // only that child's result and output. The checks below run in the child.
    if (!TestLocaleRun::isChild()) {
        QString output;
        QVERIFY2(TestLocaleRun::runCurrentRow(locale, output), qPrintable(output));
        return;
    }
    // A value no encoding of text can hold: the program gets the very bytes its starter has.
    QVERIFY(qputenv("TAV_TEST_BYTES", QByteArray("caf\xE9")));
    auto lock = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(lock && lock->tryLock());
    LockHoldingProcess program(lock.get());
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // ${NAME+held} expands to held whenever the lock's environment variable is set, even to an
    // empty value. So the output shows both the raw bytes and whether the lock variable reached
    // the program.
    program.startUnderLock(QStringLiteral("sh"),
        {QStringLiteral("-c"),
            QStringLiteral("printf '%s|%s' \"$TAV_TEST_BYTES\" \"${%1+held}\"")
                .arg(QString::fromLatin1(ProgramFolderLockFile::kEnvironmentName))});
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("caf\xE9|held"));
}

void TestProgramFolderLockFlock::testOtherUserCannotHoldLock_data()
{
    QTest::addColumn<QString>("target");

    // An empty name makes flock aim at the folder path rather than at the lock file.
    QTest::addRow("the folder") << QString();
    QTest::addRow("the lock file") << QString::fromLatin1(ProgramFolderLockFlock::kLockFileName);
}

void TestProgramFolderLockFlock::testOtherUserCannotHoldLock()
{
    QFETCH(QString, target);
    if (!TestOtherUser::isAvailable()) {
        // The test needs to start a program as another user; it is skipped when TestOtherUser says
        // that cannot be done here.
        QSKIP("starting programs as another user needs the superuser and setpriv");
    }
    // A program folder as installed: every user may enter and read it.
    QVERIFY(QFile::setPermissions(m_dir->path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    // Taking and releasing the lock once creates the lock file as this user, so the other user's
    // flock meets an existing file.
    auto earlier = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(earlier && earlier->tryLock());
    earlier.reset();

    // flock -n does not wait. If it gets the lock, it prints held and then blocks on read, keeping
    // the lock while this test tries its own.
    TestChildProcess other(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral("flock"),
            {QStringLiteral("-n"), m_dir->filePath(target), QStringLiteral("-c"),
                QStringLiteral("echo held; read line")}),
        QProcessEnvironment::systemEnvironment());
    // Either it holds something by now, or it could not open what it tried.
    QDeadlineTimer deadline(30000);
    // Waits up to 30 s until the other user's program has printed a line or exited.
    while (other.isRunning() && !other.process().canReadLine() && !deadline.hasExpired()) {
        other.process().waitForReadyRead(100);
    }

    auto lock = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(lock);
    // Whatever the other user managed to lock, this user's lock must still be free to take.
    QVERIFY(lock->tryLock());
}

void TestProgramFolderLockFlock::testUnsoundLockFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");

    QTest::addRow("folder others may write") << "open folder";
    QTest::addRow("a link") << "link";
    QTest::addRow("readable by others") << "readable";
    QTest::addRow("another user's file") << "foreign";
    QTest::addRow("a second name of a file") << "hard link";
    QTest::addRow("a folder") << "folder";
    QTest::addRow("a FIFO") << "fifo";
    QTest::addRow("folder 0775 of a shared group") << "group folder";
    QTest::addRow("folder 1777") << "sticky folder";
}

void TestProgramFolderLockFlock::testUnsoundLockFileIsRefused()
{
    QFETCH(QString, kind);
    // A non-empty reason means this case cannot be built in the current environment, and the row
    // is skipped.
    const QString cannot = TestUnusableLock::cannotMake(kind);
    if (!cannot.isEmpty()) {
        QSKIP(qPrintable(cannot));
    }
    const QByteArray path = QFile::encodeName(lockFile());
    // A separate owner-only file, used as the target of the link and hard link cases.
    const QByteArray elsewhere = QFile::encodeName(m_dir->filePath(QStringLiteral("elsewhere")));
    QFile other(QString::fromLocal8Bit(elsewhere));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY(QFile::setPermissions(other.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (kind == QLatin1String("open folder")) {
        // The folder becomes writable by every user.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777), 0);
    } else if (kind == QLatin1String("link")) {
        QCOMPARE(::symlink(elsewhere.constData(), path.constData()), 0);
    } else if (kind == QLatin1String("readable")) {
        // Created 0600 and then widened to 0644, so group and others can read the lock file.
        QCOMPARE(::close(::open(path.constData(), O_CREAT | O_WRONLY, 0600)), 0);
        QCOMPARE(::chmod(path.constData(), 0644), 0);
    } else if (kind == QLatin1String("foreign")) {
        QCOMPARE(::close(::open(path.constData(), O_CREAT | O_WRONLY, 0600)), 0);
        // Hands the lock file to another user id and group id, so it is no longer owned by this
        // user.
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
    } else if (kind == QLatin1String("hard link")) {
        // The lock file becomes a second name of elsewhere, which gives that file two links.
        QCOMPARE(::link(elsewhere.constData(), path.constData()), 0);
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (kind == QLatin1String("group folder")) {
        // The folder is given to a group that TestOwnUser reports as shared with other users, and
        // made group-writable.
        const gid_t shared = gid_t(TestOwnUser::sharedGroup());
        QCOMPARE(::chown(QFile::encodeName(m_dir->path()).constData(), ::geteuid(), shared), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0775), 0);
    } else if (kind == QLatin1String("sticky folder")) {
        // World-writable with the sticky bit set.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 01777), 0);
    } else {
        // Only the folder row gets here: the lock path becomes a directory.
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
    }
    // open still succeeds for every unsound case; the refusal has to come from tryLock.
    auto lock = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(lock);
    QVERIFY(!lock->tryLock());
    // Not held by anyone: it can never be taken, and says why.
    QVERIFY(!lock->unusableReason().isEmpty());
}

void TestProgramFolderLockFlock::testPrivateGroupFolderIsSound()
{
    // Under umask 002 an install lays out 0775 folders of the owner's own private group.
    const QByteArray folder = QFile::encodeName(m_dir->path());
    // Skipped when the user has no private group, because the case below depends on one.
    if (TestOwnUser::privateGroup().isEmpty()) {
        QSKIP("the test's user has no private group of its own");
    }
    // The folder's group is the effective group and the mode is 0775. Unlike the shared-group row,
    // a group-writable folder here must still count as sound.
    QCOMPARE(::chown(folder.constData(), ::geteuid(), ::getegid()), 0);
    QCOMPARE(::chmod(folder.constData(), 0775), 0);
    auto lock = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(lock);
    QVERIFY(lock->tryLock());
    QVERIFY(lock->unusableReason().isEmpty());
    auto second = ProgramFolderLockFlock::open(m_dir->path());
    // The second open fails only because the first one holds the lock.
    QVERIFY(second && !second->tryLock());
    // Held, not unusable.
    QVERIFY(second->unusableReason().isEmpty());
}

void TestProgramFolderLockFlock::testUnrenamedRecordIsTheLater()
{
    // A keeper killed between writing the end of its install and renaming it into place.
    const auto write = [this](const QString& name, const QByteArray& text) {
        QFile file(m_dir->filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // The record stores the program path hex-encoded; the test expects lastInstall to decode it
    // back to /opt/setup.
    const QByteArray program = QByteArray("/opt/setup").toHex();
    // Both files carry serial 7. The expected result is the .new file's exited state, so with
    // equal serials the unrenamed record wins.
    QVERIFY(write(QStringLiteral(".install-status"), "7 running 2147483646 0 " + program + " 5\n"));
    QVERIFY(write(QStringLiteral(".install-status.new"), "7 exited 2147483646 0 " + program + " 5\n"));
    AbstractProgramFolderLock::LastInstall install = AbstractProgramFolderLock::lastInstall(m_dir->path());
    QCOMPARE(install.serial, 7u);
    QCOMPARE(install.state, State::Exited);
    QCOMPARE(install.value, 0);
    QCOMPARE(install.program, QStringLiteral("/opt/setup"));
    // Cut short by the kill, it is no record at all.
    QVERIFY(write(QStringLiteral(".install-status.new"), "8 exited 2147483646 3 " + program));
    QCOMPARE(AbstractProgramFolderLock::lastInstall(m_dir->path()).state, State::Running);
    // An older one left over counts for nothing.
    QVERIFY(write(QStringLiteral(".install-status.new"), "6 exited 2147483646 3 " + program + " 5\n"));
    QCOMPARE(AbstractProgramFolderLock::lastInstall(m_dir->path()).state, State::Running);
    // The next install counts on from the latest record.
    QVERIFY(write(QStringLiteral(".install-status.new"), "9 exited 2147483646 3 " + program + " 5\n"));
    auto lock = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(lock && lock->tryLock());
    LockHoldingProcess process(lock.get());
    // true exits at once with status 0, enough to produce one finished install.
    process.startUnderLock(QStringLiteral("true"), {});
    QVERIFY(process.waitForFinished());
    install = AbstractProgramFolderLock::lastInstall(m_dir->path());
    QCOMPARE(install.serial, 10u);
    QCOMPARE(install.state, State::Exited);
}

void TestProgramFolderLockFlock::testKeeperKnownByStartTime()
{
    auto lock = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(lock && lock->tryLock());
    LockHoldingProcess process(lock.get());
    startWaiting(process);
    // Polls until the keeper has written its Running record, because it starts after the process
    // does.
    QTRY_COMPARE(AbstractProgramFolderLock::lastInstall(m_dir->path()).state, State::Running);
    AbstractProgramFolderLock::LastInstall install = AbstractProgramFolderLock::lastInstall(m_dir->path());
    // The keeper named in the record is the process QProcess started.
    QCOMPARE(install.keeperPid, qint64(process.processId()));
    QVERIFY(install.keeperStart != 0);
    QVERIFY(AbstractProgramFolderLock::isKeeperAlive(install));
    // Its process id handed to another process since: not the keeper any more.
    install.keeperStart += 1;
    QVERIFY(!AbstractProgramFolderLock::isKeeperAlive(install));
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
}

void TestProgramFolderLockFlock::testNoFolderNoLock_data()
{
    QTest::addColumn<QString>("name");

    QTest::addRow("missing") << QStringLiteral("absent");
    QTest::addRow("a file") << QStringLiteral("file");
    QTest::addRow("a link to a folder") << QStringLiteral("link");
    QTest::addRow("no name") << QString();
}

void TestProgramFolderLockFlock::testNoFolderNoLock()
{
    QFETCH(QString, name);
    // Builds a plain file, a real folder and a symbolic link to that folder. Each row then gives
    // open a path that is missing, a file, a link or empty, and open must refuse every one.
    QFile file(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir().mkdir(m_dir->filePath(QStringLiteral("folder"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("folder")), m_dir->filePath(QStringLiteral("link"))));
    // An empty row passes a null QString, not the temporary folder's own path.
    QVERIFY(!ProgramFolderLockFlock::open(name.isEmpty() ? QString() : m_dir->filePath(name)));
}

QTEST_GUILESS_MAIN(TestProgramFolderLockFlock)
#include "TestProgramFolderLockFlock.moc"
