// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QSharedPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/sql/SqlDatabaseManager.h"
#include "kescl/sql/SqlTable.h"

using Columns = QVector<SqlTableColumn>;
// Needed so that QFETCH can carry a vector of columns through the data table.
Q_DECLARE_METATYPE(Columns)

class TestSqlTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testCreateStatement_data();
    void testCreateStatement();
    void testCreateKeepsExistingRows();
    void testUpgradeAddsMissingColumnsOnce();
    void testUpgradeFailsOnDifferentlyCasedColumn();
    void testSaveReplacesRowOfSameKey();
    void testSaveWithoutTableFails();
    void testSelectBindsValues();
    void testFailedSelectHasNoRecord();

private:
    // Builds a table object on the shared manager with the given columns, and creates nothing in
    // the database.
    std::unique_ptr<SqlTable> makeTable(const QString& name, const Columns& columns) const;
    // Runs raw SQL on the same connection, to set up files the way an older schema would have left
    // them.
    bool execute(const QString& sql) const;
    // Returns the CREATE statement SQLite stored for the table. It returns an empty string both
    // when the query fails and when no table matches.
    QString schema(const QString& table) const;
    QStringList columnNames(const QString& table) const;
    // SQLite's schema counter, which rises with every schema change; -1 when it cannot be read.
    int schemaVersion() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<SqlDatabaseManager> m_manager;
};

namespace
{
// Name is the single key column and Value a plain one; the third field of each entry marks
// membership in the key.
const Columns kNameValue = {
    {QStringLiteral("Name"), QStringLiteral("TEXT"), true}, {QStringLiteral("Value"), QStringLiteral("TEXT"), false}};
} // namespace

void TestSqlTable::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_manager = QSharedPointer<SqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QStringLiteral("TestSqlTable"));
    QVERIFY(m_manager->open());
}

void TestSqlTable::cleanup()
{
    // The manager goes before the folder, so the database is released while its file still exists.
    m_manager.reset();
    m_dir.reset();
}

std::unique_ptr<SqlTable> TestSqlTable::makeTable(const QString& name, const Columns& columns) const
{
    auto table = std::make_unique<SqlTable>(name, m_manager);
    table->setColumns(columns);
    return table;
}

bool TestSqlTable::execute(const QString& sql) const
{
    // Only the result of exec() is returned; any error text is dropped.
    return m_manager->createQuery(sql).exec();
}

QString TestSqlTable::schema(const QString& table) const
{
    QSqlQuery query = m_manager->createQuery(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = :name"));
    query.bindValue(QStringLiteral(":name"), table);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QStringList TestSqlTable::columnNames(const QString& table) const
{
    QStringList names;
    QSqlQuery query = m_manager->createQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    if (query.exec()) {
        while (query.next()) {
            names << query.value(1).toString();
        }
    }
    return names;
}

int TestSqlTable::schemaVersion() const
{
    QSqlQuery query = m_manager->createQuery(QStringLiteral("PRAGMA schema_version"));
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

void TestSqlTable::testCreateStatement_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<QString>("statement");

    // The expected text is what sqlite_master stores, so column order, spacing and the trailing
    // PRIMARY KEY clause must match create() exactly. Key columns appear in declared order, and
    // with no key the clause is left out.
    QTest::addRow("one key column") << "Settings" << kNameValue
                                    << "CREATE TABLE Settings (Name TEXT, Value TEXT, PRIMARY KEY (Name))";
    QTest::addRow("two key columns") << "Pairs"
                                     << Columns {{"A", "TEXT", true}, {"B", "INTEGER", true}, {"C", "BLOB", false}}
                                     << "CREATE TABLE Pairs (A TEXT, B INTEGER, C BLOB, PRIMARY KEY (A, B))";
    QTest::addRow("no key") << "Log" << Columns {{"At", "INTEGER", false}, {"Text", "TEXT", false}}
                            << "CREATE TABLE Log (At INTEGER, Text TEXT)";
}

void TestSqlTable::testCreateStatement()
{
    QFETCH(QString, table);
    QFETCH(Columns, columns);
    QFETCH(QString, statement);

    QVERIFY(makeTable(table, columns)->create());
    QCOMPARE(schema(table), statement);
}

void TestSqlTable::testCreateKeepsExistingRows()
{
    const auto table = makeTable(QStringLiteral("Settings"), kNameValue);
    QVERIFY(table->create());
    QVERIFY(table->save({{"Name", "kept"}, {"Value", "1"}}));
    // A second create() on an existing table must succeed and leave the saved row in place.
    QVERIFY(table->create());
    SqlTableQueryResult result = table->select(QStringLiteral("Value"));
    QVERIFY(result.ok && result.query.next());
    QCOMPARE(table->columnValue(result, QStringLiteral("Value")).toString(), QStringLiteral("1"));
}

void TestSqlTable::testUpgradeAddsMissingColumnsOnce()
{
    // A file from a version that knew only the names.
    QVERIFY(execute(QStringLiteral("CREATE TABLE Settings (Name TEXT, PRIMARY KEY (Name))")));
    QVERIFY(execute(QStringLiteral("INSERT INTO Settings (Name) VALUES ('old')")));

    const auto table = makeTable(QStringLiteral("Settings"), kNameValue);
    // create() on the old table succeeds but adds no column; only upgrade() adds Value.
    QVERIFY(table->create());
    QVERIFY(table->upgrade());
    // Value is appended after the existing Name, and the old row plus the new one make two.
    QCOMPARE(columnNames(QStringLiteral("Settings")), (QStringList {"Name", "Value"}));
    QVERIFY(table->save({{"Name", "new"}, {"Value", "v"}}));
    SqlTableQueryResult result = table->select(QStringLiteral("COUNT(*) AS n"));
    QVERIFY(result.ok && result.query.next());
    QCOMPARE(table->columnValue(result, QStringLiteral("n")).toInt(), 2);

    // Up to date now: a second upgrade changes nothing in the schema.
    const int version = schemaVersion();
    QVERIFY(table->upgrade());
    QCOMPARE(schemaVersion(), version);
    QCOMPARE(columnNames(QStringLiteral("Settings")), (QStringList {"Name", "Value"}));
}

void TestSqlTable::testUpgradeFailsOnDifferentlyCasedColumn()
{
    // SQLite compares column names without regard to case, so the existing lower-case value blocks
    // adding Value, and upgrade() must report failure.
    QVERIFY(execute(QStringLiteral("CREATE TABLE Settings (Name TEXT, value TEXT, PRIMARY KEY (Name))")));
    const auto table = makeTable(
        QStringLiteral("Settings"), {{"Name", "TEXT", true}, {"Value", "TEXT", false}, {"Changed", "INTEGER", false}});
    // The failure does not undo work already done: Changed is still appended after value.
    QVERIFY(!table->upgrade());
    // The column that could be added was added all the same.
    QCOMPARE(columnNames(QStringLiteral("Settings")), (QStringList {"Name", "value", "Changed"}));
}

void TestSqlTable::testSaveReplacesRowOfSameKey()
{
    const auto table = makeTable(QStringLiteral("Settings"), kNameValue);
    QVERIFY(table->create());
    QVERIFY(table->save({{"Name", "key"}, {"Value", "first"}}));
    // Saving under an existing key overwrites the row, so exactly one row with the second value is
    // left.
    QVERIFY(table->save({{"Name", "key"}, {"Value", "second"}}));
    SqlTableQueryResult result = table->select(QStringLiteral("Name, Value"));
    QVERIFY(result.ok);
    QVERIFY(result.query.next());
    QCOMPARE(table->columnValue(result, QStringLiteral("Value")).toString(), QStringLiteral("second"));
    QVERIFY(!result.query.next());
}

void TestSqlTable::testSaveWithoutTableFails()
{
    const auto table = makeTable(QStringLiteral("Missing"), kNameValue);
    // No table named Missing exists and none is created here, so save() must report failure.
    QVERIFY(!table->save({{"Name", "key"}, {"Value", "value"}}));
}

void TestSqlTable::testSelectBindsValues()
{
    const auto table = makeTable(QStringLiteral("Settings"), kNameValue);
    QVERIFY(table->create());
    QVERIFY(table->save({{"Name", "a"}, {"Value", "x"}}));
    QVERIFY(table->save({{"Name", "b"}, {"Value", "y"}}));
    QVERIFY(table->save({{"Name", "c"}, {"Value", "x"}}));

    SqlTableQueryResult result
        = table->select(QStringLiteral("Name"), QStringLiteral("Value = :wanted ORDER BY Name"), {{"wanted", "x"}});
    QVERIFY(result.ok);
    QStringList names;
    while (result.query.next()) {
        names << table->columnValue(result, QStringLiteral("Name")).toString();
    }
    QCOMPARE(names, (QStringList {"a", "c"}));
    // A column that was not selected must give an invalid QVariant rather than some other column's
    // value.
    QVERIFY(!table->columnValue(result, QStringLiteral("Value")).isValid());
}

void TestSqlTable::testFailedSelectHasNoRecord()
{
    const auto table = makeTable(QStringLiteral("Settings"), kNameValue);
    QVERIFY(table->create());
    // Selecting an unknown column fails in SQL. The result must then carry an empty record, and
    // any lookup in it gives an invalid value.
    SqlTableQueryResult result = table->select(QStringLiteral("Nonsense"));
    QVERIFY(!result.ok);
    QVERIFY(result.record.isEmpty());
    QVERIFY(!table->columnValue(result, QStringLiteral("Nonsense")).isValid());
}

QTEST_GUILESS_MAIN(TestSqlTable)
#include "TestSqlTable.moc"
