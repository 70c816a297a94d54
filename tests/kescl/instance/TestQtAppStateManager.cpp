// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include "kescl/instance/QtAppStateManager.h"
#include "kescl/instance/QtSystemWideState.h"
#include "kescl/instance/kesUserObjectNames.h"
#include "kescl/instance/kesWinNamedMutex.h"
#include "support/TestChildProcess.h"
#include "support/TestEnvironment.h"
#include "support/TestOtherUser.h"
#include "support/TestUnwritableTemp.h"

/**
 * The single-instance state between real processes: the helper plays the running instance
 * (holding, closing, stuck while closing, released) and the newcomer, under a key of the test's own.
 */
class TestQtAppStateManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testFirstProcessIsPrimaryAndHoldsTheMutexes();
    void testSecondProcessGivesUpAtOnceWhileThePrimaryRuns();
    void testNewcomerWaitsForClosingPrimary_data();
    void testNewcomerWaitsForClosingPrimary();
    void testReleasedRecordIsTakenOverAtOnce();
    void testKilledPrimaryLeavesTheWayFree();
    void testOnlyThePrimaryWritesTheState();
    void testUnusableStateFailsToInitialize();
    void testEachUserHasTheirOwnInstance();
    void testAnotherUsersOldSharedObjectsAreIgnored();
    void testNoSystemVObjectIsMade();
    void testStateIsAPrivateFile();

private:
    QProcessEnvironment environment() const;
    std::unique_ptr<TestChildProcess> startHelper(const QStringList& arguments);
    QString probe();

    std::unique_ptr<TestEnvironment> m_env;
    // Folders that another user must reach cannot be inside the private scratch profile.
    QString m_systemTemp;
    // A fresh UUID for each test, so no test meets another test's mutexes or state record.
    QString m_key;
    // Path of the helper program, taken from the TAV_APP_STATE_HELPER macro.
    const QString m_helper = QStringLiteral(TAV_APP_STATE_HELPER);
};

void TestQtAppStateManager::initTestCase()
{
    // Taken in initTestCase, before any init has applied a test environment to this process.
    m_systemTemp = QDir::tempPath();
}

void TestQtAppStateManager::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    // The test environment is applied to this process and given a locks folder of its own, named
    // through TAV_GLOBAL_LOCK_DIR.
    m_env->applyToProcess();
    const QString locks = m_env->root() + QStringLiteral("/locks");
    QVERIFY(QDir().mkpath(locks));
    qputenv("TAV_GLOBAL_LOCK_DIR", QFile::encodeName(locks));
    m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TestQtAppStateManager::cleanup()
{
    m_env.reset();
}

QProcessEnvironment TestQtAppStateManager::environment() const
{
    // Helpers get the test environment, the lock folder from this process's environment, and the
    // offscreen platform, so they need no display.
    QProcessEnvironment env = m_env->processEnvironment();
    env.insert(QStringLiteral("TAV_GLOBAL_LOCK_DIR"), qEnvironmentVariable("TAV_GLOBAL_LOCK_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

std::unique_ptr<TestChildProcess> TestQtAppStateManager::startHelper(const QStringList& arguments)
{
    // Every helper gets --key and this test's key ahead of its own arguments.
    return std::make_unique<TestChildProcess>(
        m_helper, QStringList {QStringLiteral("--key"), m_key} + arguments, environment());
}

QString TestQtAppStateManager::probe()
{
    // Starts a probe helper and returns the line it prints, such as none or state 0; the helper
    // object is dropped once that line has been read.
    return startHelper({QStringLiteral("probe")})->waitForLine(QString());
}

void TestQtAppStateManager::testFirstProcessIsPrimaryAndHoldsTheMutexes()
{
    // Before any process holds the key the probe sees none; after the first helper reports primary
    // 1 it sees state 0.
    QCOMPARE(probe(), QStringLiteral("none"));
    auto first = startHelper({QStringLiteral("hold")});
    QCOMPARE(first->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    QCOMPARE(probe(), QStringLiteral("state 0"));

    // Both mutexes exist and belong to the first process.
    for (const QString& name : {m_key + QStringLiteral(" mutex"), globalUserScopedObjectName(m_key + " mutex")}) {
        kesWinNamedMutex mutex(name);
        mutex.create();
        QVERIFY2(mutex.isCreated(), qPrintable(name));
        QVERIFY2(!mutex.isOwner(), qPrintable(name));
    }
}

void TestQtAppStateManager::testSecondProcessGivesUpAtOnceWhileThePrimaryRuns()
{
    auto first = startHelper({QStringLiteral("hold")});
    QCOMPARE(first->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));

    // Although told it may wait up to 30000 ms, this newcomer reports primary 0 and a become line
    // starting with 0, exits with 0, and the probe still sees state 0.
    auto second = startHelper({QStringLiteral("become"), QStringLiteral("30000")});
    QCOMPARE(second->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));
    QVERIFY(second->waitForLine(QStringLiteral("become")).startsWith(QLatin1String("become 0 ")));
    QCOMPARE(second->waitForExit(), 0);
    QCOMPARE(probe(), QStringLiteral("state 0"));
}

void TestQtAppStateManager::testNewcomerWaitsForClosingPrimary_data()
{
    QTest::addColumn<int>("closerEndsAfterMs");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("becomesPrimary");

    // A closer that ends after 800 ms lets a newcomer waiting up to 30000 ms take over; a closer
    // given no end stays closing, and a newcomer waiting 700 ms gives up.
    QTest::addRow("primary ends within the wait") << 800 << 30000 << true;
    QTest::addRow("primary stuck while closing") << -1 << 700 << false;
}

void TestQtAppStateManager::testNewcomerWaitsForClosingPrimary()
{
    QFETCH(int, closerEndsAfterMs);
    QFETCH(int, waitMs);
    QFETCH(bool, becomesPrimary);

    QStringList closerArguments {QStringLiteral("closing")};
    // A negative value leaves out the duration, so that closer never ends by itself.
    if (closerEndsAfterMs >= 0) {
        closerArguments << QString::number(closerEndsAfterMs);
    }
    auto closer = startHelper(closerArguments);
    QCOMPARE(closer->waitForLine(QStringLiteral("closing")), QStringLiteral("closing"));

    auto newcomer = startHelper({QStringLiteral("become"), QString::number(waitMs)});
    QCOMPARE(newcomer->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));
    // The become line has three words: become, then 1 or 0, then a number; up to 60000 ms are
    // allowed for it to appear.
    const QStringList outcome = newcomer->waitForLine(QStringLiteral("become"), 60000).split(QLatin1Char(' '));
    QCOMPARE(outcome.size(), 3);
    QCOMPARE(outcome.at(1), QString::number(becomesPrimary ? 1 : 0));
    if (becomesPrimary) {
        // The closing primary's record went with it; the newcomer runs on a fresh one.
        QCOMPARE(closer->waitForExit(), 0);
        QCOMPARE(probe(), QStringLiteral("state 0"));
    } else {
        // A newcomer that gives up must report a third number of at least the wait it was given,
        // and the probe still sees state 2.
        QVERIFY(outcome.at(2).toInt() >= waitMs);
        QCOMPARE(probe(), QStringLiteral("state 2"));
    }
}

void TestQtAppStateManager::testReleasedRecordIsTakenOverAtOnce()
{
    auto releaser = startHelper({QStringLiteral("released")});
    QCOMPARE(releaser->waitForLine(QStringLiteral("released")), QStringLiteral("released"));
    // After the helper has released, the probe sees state 3; a newcomer then reports become 1, the
    // state goes back to 0, and the newcomer keeps running.
    QCOMPARE(probe(), QStringLiteral("state 3"));

    auto newcomer = startHelper({QStringLiteral("become"), QStringLiteral("30000")});
    QVERIFY(newcomer->waitForLine(QStringLiteral("become")).startsWith(QLatin1String("become 1 ")));
    QCOMPARE(probe(), QStringLiteral("state 0"));
    QVERIFY(newcomer->isRunning());
}

void TestQtAppStateManager::testKilledPrimaryLeavesTheWayFree()
{
    auto first = startHelper({QStringLiteral("hold")});
    QCOMPARE(first->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    // A killed primary must not block the next helper, which must become primary and see state 0.
    first->kill();

    auto next = startHelper({QStringLiteral("hold")});
    QCOMPARE(next->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    QCOMPARE(probe(), QStringLiteral("state 0"));
}

void TestQtAppStateManager::testOnlyThePrimaryWritesTheState()
{
    QtAppStateManager notInitialized(m_key);
    // becomePrimary and setState both fail on a manager whose initialize was never called.
    QVERIFY(!notInitialized.becomePrimary(1000));
    QVERIFY(!notInitialized.setState(2));

    QtAppStateManager primary(m_key);
    QVERIFY(primary.initialize());
    QVERIFY(primary.isPrimary());
    QtAppStateManager other(m_key);
    QVERIFY(other.initialize());
    // Within one process too, the first manager to initialize on the key is primary and the second
    // is not.
    QVERIFY(!other.isPrimary());

    // Only the primary can write: the other's setState fails and the probe still sees 0, while the
    // primary's write succeeds even when it repeats the same value.
    QVERIFY(!other.setState(2));
    QCOMPARE(probe(), QStringLiteral("state 0"));
    QVERIFY(primary.setState(2));
    QVERIFY(primary.setState(2));
    QCOMPARE(probe(), QStringLiteral("state 2"));

    // Reset lets go of everything; the record lives on with the other holder.
    primary.reset();
    QVERIFY(!primary.isPrimary());
    // After reset the former primary can no longer write, and the probe keeps the last value
    // written.
    QVERIFY(!primary.setState(0));
    QCOMPARE(probe(), QStringLiteral("state 2"));
}

void TestQtAppStateManager::testUnusableStateFailsToInitialize()
{
    QtAppStateManager notInitialized(m_key);
    QVERIFY(!notInitialized.becomePrimary(1000));

    // Without a runtime folder of the user's own there is nothing private to attach to or create.
    const TestUnwritableTemp temp(m_systemTemp, m_env->root());
    QVERIFY(temp.isValid());
    const QStringList arguments {QStringLiteral("--key"), m_key, QStringLiteral("hold")};
    // Started through temp's launcher and environment rather than startHelper, so the key
    // arguments are spelled out here; the helper must print failed and exit with 2.
    TestChildProcess helper(
        temp.launcher(m_helper), temp.launcherArguments(m_helper, arguments), temp.environment(environment()));
    QCOMPARE(helper.waitForLine(QString()), QStringLiteral("failed"));
    QCOMPARE(helper.waitForExit(), 2);
}

void TestQtAppStateManager::testEachUserHasTheirOwnInstance()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("needs the superuser to run a process as another user");
    }
    // One temporary and one lock folder for both users, as on a real machine.
    TestOtherUser other(m_systemTemp);
    QVERIFY(other.isValid());
    // Both environments derive from this test's helper environment through TestOtherUser, one for
    // this user and one for the other.
    const QProcessEnvironment mine = other.sharedEnvironment(environment());
    const QProcessEnvironment theirs = other.environment(environment());
    const QStringList hold {QStringLiteral("--key"), m_key, QStringLiteral("hold")};
    const QStringList asOther = TestOtherUser::launcherArguments(m_helper, hold);

    TestChildProcess myFirst(m_helper, hold, mine);
    QCOMPARE(myFirst.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    TestChildProcess theirFirst(TestOtherUser::launcher(), asOther, theirs);
    QCOMPARE(theirFirst.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));

    // Each user's second process still meets that user's own instance.
    TestChildProcess mySecond(m_helper, hold, mine);
    // Each user's second process reports primary 0: it finds that user's first process, not the
    // other user's.
    QCOMPARE(mySecond.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));
    TestChildProcess theirSecond(TestOtherUser::launcher(), asOther, theirs);
    QCOMPARE(theirSecond.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));

    // Each user's machine-wide mutex is a lock file of its own.
    const QStringList locks = QDir(other.sharedLockDir()).entryList(QDir::Files);
    // The shared lock folder holds exactly two files, one per user, and one of them must have
    // exactly the name checked below.
    QCOMPARE(locks.size(), 2);
    QVERIFY(locks.contains(m_key + QStringLiteral(" mutexS-1-22-1-65534.lock")));
}

void TestQtAppStateManager::testAnotherUsersOldSharedObjectsAreIgnored()
{
    if (!TestOtherUser::isAvailable()) {
        QSKIP("needs the superuser to run a process as another user");
    }
    // Another user makes, in the shared temporary folder and the kernel, everything the former
    // shared state of this user was named after: a segment and a semaphore that is never given back.
    TestOtherUser other(m_systemTemp);
    QVERIFY(other.isValid());
    // userScopedObjectName of an empty name is passed to the squatter, so it can make its objects
    // under the names this user's would have.
    const QString mySid = userScopedObjectName(QString());
    TestChildProcess squatter(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(m_helper, {QStringLiteral("--key"), m_key, QStringLiteral("squat"), mySid}),
        other.environment(environment()));
    // Waits for the squatting line, so the squatter's objects exist before this user's helpers
    // start.
    QCOMPARE(squatter.waitForLine(QString()), QStringLiteral("squatting"));

    const QProcessEnvironment mine = other.sharedEnvironment(environment());
    const QStringList hold {QStringLiteral("--key"), m_key, QStringLiteral("hold")};
    TestChildProcess first(m_helper, hold, mine);
    QCOMPARE(first.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    TestChildProcess second(m_helper, hold, mine);
    QCOMPARE(second.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));
    first.kill();
    TestChildProcess afterKill(m_helper, hold, mine);
    // With the first helper killed and the second still running, a third hold reports primary 0.
    QCOMPARE(afterKill.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));
}

void TestQtAppStateManager::testNoSystemVObjectIsMade()
{
    // A namespace of its own shows only what the helper itself made.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("--ipc"), QStringLiteral("true")}) != 0) {
        QSKIP("needs the right to make an IPC namespace");
    }
    const QStringList arguments {
        QStringLiteral("--ipc"), m_helper, QStringLiteral("--key"), m_key, QStringLiteral("--report-ipc")};
    TestChildProcess primary(
        QStringLiteral("unshare"), arguments + QStringList {QStringLiteral("closing")}, environment());
    QCOMPARE(primary.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    // With --report-ipc the primary reports sysv 0 from inside its own IPC namespace.
    QCOMPARE(primary.waitForLine(QStringLiteral("sysv")), QStringLiteral("sysv 0"));
    TestChildProcess newcomer(QStringLiteral("unshare"),
        arguments + QStringList {QStringLiteral("become"), QStringLiteral("300")}, environment());
    // In a separate IPC namespace of its own, the newcomer still meets the closing primary and
    // gives up after its 300 ms wait, so System V objects are not what links the two processes.
    QCOMPARE(newcomer.waitForLine(QStringLiteral("primary")), QStringLiteral("primary 0"));
    QVERIFY(newcomer.waitForLine(QStringLiteral("become")).startsWith(QLatin1String("become 0 ")));
    QCOMPARE(newcomer.waitForExit(), 0);
}

void TestQtAppStateManager::testStateIsAPrivateFile()
{
    auto first = startHelper({QStringLiteral("hold")});
    QCOMPARE(first->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    const QString runtime = m_env->processEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR"));
    QVERIFY(!runtime.isEmpty());
    // The record is a file in XDG_RUNTIME_DIR named from nativeKey with a .lock suffix, and it
    // must be 8 bytes long.
    const QFileInfo record(runtime + QLatin1Char('/') + QtSystemWideState::nativeKey(m_key) + QStringLiteral(".lock"));
    QVERIFY2(record.isFile(), qPrintable(record.filePath()));
    QCOMPARE(record.size(), qint64(8));
    // The user read and write bits are masked out; the rest must be exactly owner read and write,
    // so no execute, group or other bit is set.
    QCOMPARE(record.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The file outlives its holders, but a holder that was killed holds nothing any more.
    first->kill();
    QCOMPARE(probe(), QStringLiteral("none"));
    auto next = startHelper({QStringLiteral("hold")});
    QCOMPARE(next->waitForLine(QStringLiteral("primary")), QStringLiteral("primary 1"));
    QCOMPARE(probe(), QStringLiteral("state 0"));
}

QTEST_GUILESS_MAIN(TestQtAppStateManager)
#include "TestQtAppStateManager.moc"
