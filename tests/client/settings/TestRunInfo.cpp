// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

#include "client/settings/RunInfo.h"
#include "support/TestClientProfile.h"

class TestRunInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testReadsRunState_data();
    void testReadsRunState();
    void testSetFirstRunStores();
    void testCommitEndsFirstRunOfNewVersion();
    void testCommitOfKnownVersionKeepsStoredState();

private:
    std::unique_ptr<TestClientProfile> m_env;
};

void TestRunInfo::initTestCase()
{
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
}

void TestRunInfo::init()
{
    // Each data row starts from an empty store, so a key is present only when its row sets it.
    QSettings().clear();
}

void TestRunInfo::testReadsRunState_data()
{
    QTest::addColumn<QVariant>("lastVersionRun");
    QTest::addColumn<QVariant>("firstRunStored");
    QTest::addColumn<bool>("newVersionRun");
    QTest::addColumn<bool>("firstRun");

    // Nothing stored counts as a new version run, but not as a first run, because the FirstRun key
    // is absent.
    QTest::addRow("nothing stored") << QVariant() << QVariant() << true << false;
    // With the stored version equal to the running one, a stored true flag is not enough:
    // isFirstRun needs a new version as well.
    QTest::addRow("same version, first run stored") << QVariant("0.1.0.29") << QVariant(true) << false << false;
    QTest::addRow("other version, first run stored") << QVariant("0.1.0.28") << QVariant(true) << true << true;
    QTest::addRow("other version, first run over") << QVariant("0.1.0.28") << QVariant(false) << true << false;
    QTest::addRow("no version, first run stored") << QVariant() << QVariant(true) << true << true;
    // The trailing blank makes the stored version differ from the running one, so versions are
    // compared as exact text with no trimming.
    QTest::addRow("version with blank") << QVariant("0.1.0.29 ") << QVariant(true) << true << true;
}

void TestRunInfo::testReadsRunState()
{
    QFETCH(QVariant, lastVersionRun);
    QFETCH(QVariant, firstRunStored);
    QFETCH(bool, newVersionRun);
    QFETCH(bool, firstRun);

    QSettings settings;
    // An invalid QVariant in a row means the key is left out, not stored as null.
    if (lastVersionRun.isValid()) {
        settings.setValue(QStringLiteral("LastVersionRun"), lastVersionRun);
    }
    if (firstRunStored.isValid()) {
        settings.setValue(QStringLiteral("FirstRun"), firstRunStored);
    }
    const RunInfo info;
    QCOMPARE(info.isNewVersionRun(), newVersionRun);
    QCOMPARE(info.isFirstRun(), firstRun);
}

void TestRunInfo::testSetFirstRunStores()
{
    QSettings().setValue(QStringLiteral("LastVersionRun"), QStringLiteral("0.1.0.29"));
    RunInfo info;
    // setFirstRun writes the flag through to the store at once, not only into the object.
    info.setFirstRun();
    QVERIFY(info.isFirstRun());
    QCOMPARE(QSettings().value(QStringLiteral("FirstRun")).toBool(), true);
}

void TestRunInfo::testCommitEndsFirstRunOfNewVersion()
{
    RunInfo info;
    info.setFirstRun();
    // commit records the running version and clears the flag, both in the store and in the object.
    info.commit();
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("LastVersionRun")).toString(), QStringLiteral("0.1.0.29"));
    QCOMPARE(settings.value(QStringLiteral("FirstRun")).toBool(), false);
    QVERIFY(!info.isFirstRun());
    QVERIFY(!info.isNewVersionRun());
    // The next start is an ordinary one.
    const RunInfo next;
    QVERIFY(!next.isNewVersionRun());
    QVERIFY(!next.isFirstRun());
}

void TestRunInfo::testCommitOfKnownVersionKeepsStoredState()
{
    QSettings().setValue(QStringLiteral("LastVersionRun"), QStringLiteral("0.1.0.29"));
    QSettings().setValue(QStringLiteral("FirstRun"), true);
    RunInfo info;
    // Neither flag was set on this object, so commit leaves the stored FirstRun as it found it.
    info.commit();
    // Neither flag was set for this run, so nothing it did not read is rewritten.
    QCOMPARE(QSettings().value(QStringLiteral("FirstRun")).toBool(), true);
}

QTEST_GUILESS_MAIN(TestRunInfo)
#include "TestRunInfo.moc"
