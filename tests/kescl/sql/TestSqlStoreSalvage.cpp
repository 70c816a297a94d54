// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/sql/SqlStoreSalvage.h"
#include "support/TestSqlStores.h"

// Each test builds a fresh SQLite file in its own temporary folder, overwrites one leaf page of
// the Notes table through the support helpers, and then salvages that file into a second one.
class TestSqlStoreSalvage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testEveryRowThatReadsIsCarried_data();
    void testEveryRowThatReadsIsCarried();
    void testSoundTablesOfEveryKindAreCarried_data();
    void testSoundTablesOfEveryKindAreCarried();

private:
    // Recreated by init() for every test function and data row, so two rows that use the same file
    // names never see each other's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSqlStoreSalvage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSqlStoreSalvage::cleanup()
{
    m_dir.reset();
}

void TestSqlStoreSalvage::testEveryRowThatReadsIsCarried_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<int>("rows");

    // Every row inserts 3000 rows, and the rows differ only in how SQLite reaches them: plain row
    // ids, a separate index on Body, or explicit integer ids.
    QTest::addRow("row ids alone, no index") << QStringLiteral("CREATE TABLE Notes (Body TEXT)") << 3000;
    QTest::addRow("an index on the rows") << QStringLiteral("CREATE TABLE Notes (Body TEXT PRIMARY KEY)") << 3000;
    QTest::addRow("row ids far apart") << QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)")
                                       << 3000;
}

void TestSqlStoreSalvage::testEveryRowThatReadsIsCarried()
{
    QFETCH(QString, create);
    QFETCH(int, rows);

    const QString damaged = m_dir->filePath(QStringLiteral("damaged.sqlite"));
    // Only the third layout names Id, so only then does the insert supply it. The id is i times
    // 1000000000000 minus a large constant, which makes every id negative and far apart: i = 1
    // gives -4611685018427387904.
    const bool spread = create.contains(QStringLiteral("INTEGER PRIMARY KEY"));
    // In SQLite's printf, %c with a precision repeats the character that many times. Each Body is
    // therefore the row number followed by 200 letters, so 3000 rows fill many leaf pages.
    TestSqlStores::sqlite(damaged,
        create
            + QStringLiteral("; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO Notes (%2Body) SELECT %3printf('%d%.200c', i, 'n') FROM n;")
                  .arg(rows)
                  .arg(spread ? QStringLiteral("Id, ") : QString())
                  .arg(spread ? QStringLiteral("i * 1000000000000 - 4611686018427387904, ") : QString()));
    QCOMPARE(TestSqlStores::sqlite(damaged, QStringLiteral("SELECT count(*) FROM Notes")), QString::number(rows));
    // The helper's result is taken as the number of rows that lived on the overwritten page. It
    // must be positive, or nothing is lost and the count checks below would prove nothing.
    const int lost = TestSqlStores::overwriteLeafPage(damaged, QStringLiteral("Notes"));
    QVERIFY(lost > 0);

    // The target lies in a subfolder that does not exist yet, so the run can only pass if the
    // salvage creates it.
    const QString made = m_dir->filePath(QStringLiteral("new/db.sqlite"));
    SqlStoreSalvage salvage(damaged, made, QStringLiteral("salvage"));
    QVERIFY2(salvage.run(), qPrintable(salvage.errorString()));
    // The reported count and the count in the new file must both equal exactly the rows that still
    // read, no fewer and no more.
    QCOMPARE(salvage.rowCount(), rows - lost);
    QCOMPARE(TestSqlStores::sqlite(made, QStringLiteral("SELECT count(*) FROM Notes")), QString::number(rows - lost));
    QCOMPARE(TestSqlStores::sqlite(made, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestSqlStoreSalvage::testSoundTablesOfEveryKindAreCarried_data()
{
    QTest::addColumn<QString>("create");
    // Each row gives Other an unusual row identity: either no row id at all, or user columns that
    // take the names SQLite otherwise uses for the hidden row id.
    QTest::newRow("without row ids") << QStringLiteral(
        "CREATE TABLE Other (Name TEXT PRIMARY KEY, Body TEXT) WITHOUT ROWID");
    QTest::newRow("a column named rowid") << QStringLiteral("CREATE TABLE Other (rowid TEXT, Name TEXT, Body TEXT)");
    QTest::newRow("a column named oid and one named _rowid_")
        << QStringLiteral("CREATE TABLE Other (oid TEXT, _rowid_ TEXT, Name TEXT, Body TEXT)");
}

void TestSqlStoreSalvage::testSoundTablesOfEveryKindAreCarried()
{
    QFETCH(QString, create);
    const QString damaged = m_dir->filePath(QStringLiteral("damaged.sqlite"));
    // Other gets 50 short rows of its own, then Notes gets 1000 long rows, so a leaf page of Notes
    // can be overwritten while Other stays intact.
    TestSqlStores::sqlite(damaged,
        create
            + QStringLiteral(
                "; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                "INSERT INTO Other (Name, Body) SELECT 'n' || i, 'body' FROM n;"
                "CREATE TABLE Notes (Body TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n WHERE i < 1000) INSERT INTO Notes (Body) SELECT printf('%d%.200c', i, 'n') FROM n;"));
    QCOMPARE(TestSqlStores::sqlite(damaged, QStringLiteral("SELECT count(*) FROM Other")), QStringLiteral("50"));
    QVERIFY(TestSqlStores::overwriteLeafPage(damaged, QStringLiteral("Notes")) > 0);

    const QString made = m_dir->filePath(QStringLiteral("new/db.sqlite"));
    SqlStoreSalvage salvage(damaged, made, QStringLiteral("salvage"));
    QVERIFY2(salvage.run(), qPrintable(salvage.errorString()));
    // Damage in Notes must not cost the sound table Other a single row.
    QCOMPARE(TestSqlStores::sqlite(made, QStringLiteral("SELECT count(*) FROM Other")), QStringLiteral("50"));
}

QTEST_GUILESS_MAIN(TestSqlStoreSalvage)
#include "TestSqlStoreSalvage.moc"
