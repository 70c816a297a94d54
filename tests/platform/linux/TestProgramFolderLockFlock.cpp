// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "platform/LockHoldingProcess.h"
#include "platform/linux/ProgramFolderLockFlock.h"

/** The program folder's lock on real folders, with real programs that hold it. */
class TestProgramFolderLockFlock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testOneHolderAtATime();
    void testProgramHoldsLockAfterStarterLetGo();
    void testOtherProgramsDoNotGetLock();
    void testNoFolderNoLock_data();
    void testNoFolderNoLock();

private:
    /** A program that runs until its input is closed. */
    static void startWaiting(QProcess& process);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProgramFolderLockFlock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProgramFolderLockFlock::startWaiting(QProcess& process)
{
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    QVERIFY(process.waitForStarted());
}

void TestProgramFolderLockFlock::testOneHolderAtATime()
{
    auto first = ProgramFolderLockFlock::open(m_dir->path());
    auto second = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(first && second);
    QVERIFY(first->tryLock());
    QVERIFY(first->isLocked());
    QVERIFY(!second->tryLock());
    QVERIFY(!second->isLocked());
    first.reset();
    QVERIFY(second->tryLock());
    // Nothing was written into the folder.
    QVERIFY(QDir(m_dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestProgramFolderLockFlock::testProgramHoldsLockAfterStarterLetGo()
{
    auto starter = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(starter && starter->tryLock());
    LockHoldingProcess program(starter.get());
    startWaiting(program);
    starter.reset();

    auto next = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(next);
    QVERIFY(!next->tryLock());
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished());
    QVERIFY(next->tryLock());
}

void TestProgramFolderLockFlock::testOtherProgramsDoNotGetLock()
{
    auto starter = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(starter && starter->tryLock());
    QProcess plain;
    startWaiting(plain);
    // Not locked yet: nothing to pass on.
    auto unlocked = ProgramFolderLockFlock::open(m_dir->path());
    LockHoldingProcess early(unlocked.get());
    startWaiting(early);
    starter.reset();

    auto next = ProgramFolderLockFlock::open(m_dir->path());
    QVERIFY(next && next->tryLock());
    plain.closeWriteChannel();
    early.closeWriteChannel();
    QVERIFY(plain.waitForFinished());
    QVERIFY(early.waitForFinished());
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
    QFile file(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir().mkdir(m_dir->filePath(QStringLiteral("folder"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("folder")), m_dir->filePath(QStringLiteral("link"))));
    QVERIFY(!ProgramFolderLockFlock::open(name.isEmpty() ? QString() : m_dir->filePath(name)));
}

QTEST_GUILESS_MAIN(TestProgramFolderLockFlock)
#include "TestProgramFolderLockFlock.moc"
