// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstring>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "platform/linux/SharedRecordFlock.h"
#include "support/TestEnvironment.h"

/** The shared record's life between holders, and the files it refuses to use. */
class TestSharedRecordFlock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testFirstHolderFindsItFreshOthersShareIt();
    void testRecordStartsAfreshAfterTheLastHolder();
    void testPeekSeesOnlyAHeldRecord();
    void testFilesArePrivate();
    void testPlantedLinkIsRefused();

private:
    std::unique_ptr<SharedRecordFlock> openRecord(bool& fresh);

    std::unique_ptr<TestEnvironment> m_env;
    const QString m_name = QStringLiteral("record");
};

void TestSharedRecordFlock::init()
{
    // Each test gets its own TestEnvironment, applied to this process before the record is used.
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    m_env->applyToProcess();
}

void TestSharedRecordFlock::cleanup()
{
    // Dropping the environment after each test keeps one test's record files from reaching the
    // next.
    m_env.reset();
}

std::unique_ptr<SharedRecordFlock> TestSharedRecordFlock::openRecord(bool& fresh)
{
    // A record of 8 bytes. The lock is held only around open, and released again so the next
    // openRecord call can take it; the returned object stays open.
    auto record = SharedRecordFlock::open(m_name, 8);
    if (!record || !record->lock()) {
        return nullptr;
    }
    const bool opened = record->open(fresh);
    record->unlock();
    return opened ? std::move(record) : nullptr;
}

void TestSharedRecordFlock::testFirstHolderFindsItFreshOthersShareIt()
{
    bool fresh = false;
    auto first = openRecord(fresh);
    QVERIFY(first);
    QVERIFY(fresh);
    // Writes through the first holder, so the second open can show it sees the same bytes.
    std::memcpy(first->data(), "12345678", 8);

    auto second = openRecord(fresh);
    QVERIFY(second);
    QVERIFY(!fresh);
    QCOMPARE(QByteArray(second->data(), 8), QByteArray("12345678"));
    std::memcpy(second->data(), "abcdefgh", 8);
    // A write through the second holder is visible through the first, so both map the same memory.
    QCOMPARE(QByteArray(first->data(), 8), QByteArray("abcdefgh"));
}

void TestSharedRecordFlock::testRecordStartsAfreshAfterTheLastHolder()
{
    bool fresh = false;
    auto first = openRecord(fresh);
    QVERIFY(first);
    std::memcpy(first->data(), "12345678", 8);
    // Destroying the last holder ends the record. The next open must report fresh and read 8 zero
    // bytes.
    first.reset();

    auto next = openRecord(fresh);
    QVERIFY(next);
    QVERIFY(fresh);
    QCOMPARE(QByteArray(next->data(), 8), QByteArray(8, '\0'));
}

void TestSharedRecordFlock::testPeekSeesOnlyAHeldRecord()
{
    auto observer = SharedRecordFlock::open(m_name, 8);
    QVERIFY(observer);
    QByteArray bytes;
    // With no holder, peek fails, leaving bytes unset.
    QVERIFY(!observer->peek(bytes));

    bool fresh = false;
    auto holder = openRecord(fresh);
    QVERIFY(holder);
    std::memcpy(holder->data(), "held....", 8);
    QVERIFY(observer->peek(bytes));
    QCOMPARE(bytes, QByteArray("held...."));
    // Peeking made nothing: the record is still the holder's alone.
    holder.reset();
    // After the only holder is gone, peek fails again, so the observer's earlier peek did not keep
    // the record alive.
    QVERIFY(!observer->peek(bytes));
}

void TestSharedRecordFlock::testFilesArePrivate()
{
    const QString path = SharedRecordFlock::recordFilePath(m_name);
    // The record file is expected directly under the environment's runtime folder.
    QVERIFY(path.startsWith(m_env->runtimeDir() + QLatin1Char('/')));
    // A file left readable by everyone is taken back before use.
    QFile loose(path);
    QVERIFY(loose.open(QIODevice::WriteOnly));
    loose.close();
    // Leaves a pre-made record file readable by others before the first open.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

    bool fresh = false;
    auto record = openRecord(fresh);
    QVERIFY(record);
    // Both the record file and its guard file must be regular files with no read or write bits for
    // group or others.
    for (const QString& file : {path, SharedRecordFlock::guardFilePath(m_name)}) {
        const QFileInfo info(file);
        QVERIFY2(info.isFile(), qPrintable(file));
        QCOMPARE(info.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions());
    }
}

void TestSharedRecordFlock::testPlantedLinkIsRefused()
{
    const QString elsewhere = m_env->root() + QStringLiteral("/elsewhere");
    QFile target(elsewhere);
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("keep me");
    target.close();
    // A symbolic link planted at the record's path, pointing to a file holding known bytes.
    QVERIFY(QFile::link(elsewhere, SharedRecordFlock::recordFilePath(m_name)));

    // open must refuse the link, and the target must still hold its bytes unchanged afterwards.
    QVERIFY(!SharedRecordFlock::open(m_name, 8));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("keep me"));
}

QTEST_GUILESS_MAIN(TestSharedRecordFlock)
#include "TestSharedRecordFlock.moc"
