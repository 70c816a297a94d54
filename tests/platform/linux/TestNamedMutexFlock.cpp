// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "platform/linux/NamedMutexFlock.h"
#include "support/TestEnvironment.h"

/** Named mutexes as lock files in a runtime and a machine-wide lock folder of the test's own. */
class TestNamedMutexFlock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testOwnerTakesItsFileAway_data();
    void testOwnerTakesItsFileAway();
    void testOneOwnerAtATimeWhileFilesComeAndGo();

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_locks;
};

void TestNamedMutexFlock::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    m_env->applyToProcess();
    m_locks = m_env->root() + QStringLiteral("/locks");
    QVERIFY(QDir().mkpath(m_locks));
    qputenv("TAV_GLOBAL_LOCK_DIR", QFile::encodeName(m_locks));
}

void TestNamedMutexFlock::cleanup()
{
    qunsetenv("TAV_GLOBAL_LOCK_DIR");
    m_env.reset();
}

void TestNamedMutexFlock::testOwnerTakesItsFileAway_data()
{
    QTest::addColumn<QString>("name");

    QTest::addRow("the session's") << "key mutex";
    QTest::addRow("the machine's") << "Global\\key mutexS-1-22-1-1000";
}

void TestNamedMutexFlock::testOwnerTakesItsFileAway()
{
    QFETCH(QString, name);

    const QString path = NamedMutexFlock::lockFilePath(name);
    QVERIFY(!path.isEmpty());
    auto owner = NamedMutexFlock::open(path);
    QVERIFY(owner && owner->isOwner());
    auto other = NamedMutexFlock::open(path);
    QVERIFY(other && !other->isOwner());

    // Another holder going leaves the file to its owner.
    other.reset();
    QVERIFY(QFileInfo::exists(path));
    // Nothing stays behind once the owner lets go, and the next one owns the name afresh.
    owner.reset();
    QVERIFY(!QFileInfo::exists(path));
    auto next = NamedMutexFlock::open(path);
    QVERIFY(next && next->isOwner());
    next.reset();
    QVERIFY(!QFileInfo::exists(path));
}

void TestNamedMutexFlock::testOneOwnerAtATimeWhileFilesComeAndGo()
{
    // Owners that go take their file with them while others open it: one that gets the lock of
    // a file already taken away must not count as a second owner beside the owner of the new one.
    const QString path = NamedMutexFlock::lockFilePath(QStringLiteral("Global\\contended"));
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> owners {0};
    std::atomic<int> mostOwners {0};
    std::atomic<int> failedOpens {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const auto mutex = NamedMutexFlock::open(path);
                if (!mutex) {
                    ++failedOpens;
                    continue;
                }
                if (mutex->isOwner()) {
                    const int now = ++owners;
                    int most = mostOwners.load();
                    while (now > most && !mostOwners.compare_exchange_weak(most, now)) {
                    }
                    std::this_thread::yield();
                    --owners;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    QCOMPARE(mostOwners.load(), 1);
    QCOMPARE(failedOpens.load(), 0);
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_APPLESS_MAIN(TestNamedMutexFlock)
#include "TestNamedMutexFlock.moc"
