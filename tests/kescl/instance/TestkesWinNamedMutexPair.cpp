// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "kescl/instance/kesUserObjectNames.h"
#include "kescl/instance/kesWinNamedMutexPair.h"
#include "platform/AbstractProcessToken.h"
#include "support/TestEnvironment.h"

namespace
{
/** A token whose user identifier is whatever the test says, empty included. */
class FixedToken : public AbstractProcessToken
{
public:
    explicit FixedToken(QString sid)
        : m_sid(std::move(sid))
    {
    }

    QString userSidString() const override
    {
        // Handed back unchanged, so an empty string models a token whose identifier could not be
        // read, as in the second row of testNames_data.
        return m_sid;
    }

private:
    QString m_sid;
};
} // namespace

/** The named mutex pair and the names it is made under. */
class TestkesWinNamedMutexPair : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testNames_data();
    void testNames();
    void testCurrentUserName();
    void testFirstCreatorOwnsBoth();
    void testStartedProgramDoesNotKeepTheMutex();
    void testRenameMovesAnExistingMutex();
    void testUnusableFolderLeavesMutexAbsent();

private:
    QString lockFile(const QString& folder, const QString& name) const;

    std::unique_ptr<TestEnvironment> m_env;
    QString m_locks;
    // One name serves every test; init gives each test its own environment and locks folder, and
    // the lock files for this name are looked for there.
    const QString m_name = QStringLiteral("E7030016-D916-4E99-94BB-883FBF6929B1 mutex");
};

void TestkesWinNamedMutexPair::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    m_env->applyToProcess();
    m_locks = m_env->root() + QStringLiteral("/locks");
    QVERIFY(QDir().mkpath(m_locks));
    // Points the global lock files at this test's own folder; testUnusableFolderLeavesMutexAbsent
    // replaces it with a folder that does not exist.
    qputenv("TAV_GLOBAL_LOCK_DIR", QFile::encodeName(m_locks));
}

void TestkesWinNamedMutexPair::cleanup()
{
    m_env.reset();
}

QString TestkesWinNamedMutexPair::lockFile(const QString& folder, const QString& name) const
{
    // For example, folder "/r/locks" and name "k" give "/r/locks/k.lock".
    return folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

void TestkesWinNamedMutexPair::testNames_data()
{
    QTest::addColumn<QString>("sid");
    QTest::addColumn<QString>("scoped");
    QTest::addColumn<QString>("global");

    QTest::addRow("user identifier") << "S-1-22-1-1000"
                                     << "key mutexS-1-22-1-1000"
                                     << "Global\\key mutexS-1-22-1-1000";
    // With an empty identifier nothing is appended, so only the key and the prefix remain.
    QTest::addRow("identifier cannot be read") << ""
                                               << "key mutex"
                                               << "Global\\key mutex";
}

void TestkesWinNamedMutexPair::testNames()
{
    QFETCH(QString, sid);
    QFETCH(QString, scoped);
    QFETCH(QString, global);

    const FixedToken token(sid);
    QCOMPARE(currentUserSidString(token), sid);
    QCOMPARE(userScopedObjectName(QStringLiteral("key mutex"), &token), scoped);
    QCOMPARE(globalUserScopedObjectName(QStringLiteral("key mutex"), &token), global);
}

void TestkesWinNamedMutexPair::testCurrentUserName()
{
    // Without a token the running user's identifier is used; it is expected to be the key followed
    // by S-1-22-1- and a run of digits.
    const QString name = userScopedObjectName(QStringLiteral("key"));
    QVERIFY2(QRegularExpression(QStringLiteral("^keyS-1-22-1-[0-9]+$")).match(name).hasMatch(), qPrintable(name));
}

void TestkesWinNamedMutexPair::testFirstCreatorOwnsBoth()
{
    kesWinNamedMutexPair first(m_name);
    first.create();
    QVERIFY(first.local().isOwner());
    QVERIFY(first.global().isOwner());
    QCOMPARE(first.local().name(), m_name);
    QCOMPARE(first.global().name(), globalUserScopedObjectName(m_name));
    QVERIFY(QFile::exists(lockFile(m_env->runtimeDir(), m_name)));
    QVERIFY(QFile::exists(lockFile(m_locks, userScopedObjectName(m_name))));

    // A second holder opens both without owning them; creating again changes nothing.
    kesWinNamedMutexPair second(m_name);
    second.create();
    second.create();
    QVERIFY(second.local().isCreated());
    QVERIFY(!second.local().isOwner());
    QVERIFY(second.global().isCreated());
    QVERIFY(!second.global().isOwner());

    // Once the owner lets go, the next creator owns them.
    first.close();
    QVERIFY(!first.local().isCreated());
    // Closing also clears the name, so the closed object no longer refers to the mutex.
    QVERIFY(first.local().name().isEmpty());
    kesWinNamedMutexPair third(m_name);
    // second still holds both open, yet third becomes owner, so merely having them open does not
    // keep the next creator from owning.
    third.create();
    QVERIFY(third.local().isOwner());
    QVERIFY(third.global().isOwner());
}

void TestkesWinNamedMutexPair::testStartedProgramDoesNotKeepTheMutex()
{
    auto owner = std::make_unique<kesWinNamedMutexPair>(m_name);
    owner->create();
    QVERIFY(owner->local().isOwner());
    QProcess child;
    // If the child started here kept the lock, it would still hold it for its 30 seconds after
    // owner is gone, and next would not become owner.
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());

    owner.reset();
    kesWinNamedMutexPair next(m_name);
    next.create();
    QVERIFY(next.local().isOwner());
    QVERIFY(next.global().isOwner());
    child.kill();
    child.waitForFinished();
}

void TestkesWinNamedMutexPair::testRenameMovesAnExistingMutex()
{
    kesWinNamedMutex mutex(QStringLiteral("first"));
    // Renaming before create only changes the name; nothing is made yet.
    mutex.rename(QStringLiteral("not yet made"));
    QVERIFY(!mutex.isCreated());
    mutex.create();
    QVERIFY(mutex.isOwner());

    // Renaming a held mutex keeps ownership and releases the old name: a new mutex under the old
    // name owns it, while one under the new name does not.
    mutex.rename(QStringLiteral("second"));
    QVERIFY(mutex.isOwner());
    QCOMPARE(mutex.name(), QStringLiteral("second"));
    kesWinNamedMutex old(QStringLiteral("not yet made"));
    old.create();
    QVERIFY(old.isOwner());
    kesWinNamedMutex renamed(QStringLiteral("second"));
    renamed.create();
    QVERIFY(!renamed.isOwner());
}

void TestkesWinNamedMutexPair::testUnusableFolderLeavesMutexAbsent()
{
    // init made the locks folder, but this subfolder was never made, so the global lock has
    // nowhere to go.
    qputenv("TAV_GLOBAL_LOCK_DIR", QFile::encodeName(m_env->root() + QStringLiteral("/missing")));
    kesWinNamedMutexPair pair(m_name);
    pair.create();
    // A failing global half still leaves the local half owned.
    QVERIFY(pair.local().isOwner());
    QVERIFY(!pair.global().isCreated());
}

QTEST_APPLESS_MAIN(TestkesWinNamedMutexPair)
#include "TestkesWinNamedMutexPair.moc"
