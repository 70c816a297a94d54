// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"

// Each test gets a new folder, manager and table; the empty connection name means the default
// connection is used.
class TestSqlSettingsTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testCreatesFileAndTable();
    void testEmptyReads_data();
    void testEmptyReads();
    void testSetValueReplaces();
    void testNamesAndValuesStayVerbatim_data();
    void testNamesAndValuesStayVerbatim();
    void testValuesSurviveReopen();

private:
    QString databasePath() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_manager;
    std::unique_ptr<SqlSettingsTable> m_table;
};

void TestSqlSettingsTable::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The store path has two folders that do not exist yet; testCreatesFileAndTable expects the
    // file to exist right after this, without any explicit open call.
    m_manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(databasePath(), QString());
    m_table = std::make_unique<SqlSettingsTable>(m_manager);
}

void TestSqlSettingsTable::cleanup()
{
    // Torn down in reverse order of creation, so the folder is deleted only after the table and
    // manager that use its file are gone.
    m_table.reset();
    m_manager.reset();
    m_dir.reset();
}

QString TestSqlSettingsTable::databasePath() const
{
    return m_dir->filePath(QStringLiteral("Brenmark/Tavora/db.sqlite"));
}

void TestSqlSettingsTable::testCreatesFileAndTable()
{
    QVERIFY(QFile::exists(databasePath()));
    QCOMPARE(m_table->tableName(), QStringLiteral("Settings"));
    SqlTableQueryResult result = m_table->select(QStringLiteral("Name, Value"));
    QVERIFY(result.ok);
    // A new table must be empty: the select succeeds but returns no rows.
    QVERIFY(!result.query.next());
}

void TestSqlSettingsTable::testEmptyReads_data()
{
    // Both rows must read as an empty string, so value() cannot tell a name that was never stored
    // from one stored with an empty value.
    QTest::addColumn<bool>("store");
    QTest::addRow("never stored") << false;
    QTest::addRow("stored empty") << true;
}

void TestSqlSettingsTable::testEmptyReads()
{
    QFETCH(bool, store);
    if (store) {
        QVERIFY(m_table->setValue(QStringLiteral("js_name"), QString()));
    }
    QVERIFY(m_table->value(QStringLiteral("js_name")).isEmpty());
}

void TestSqlSettingsTable::testSetValueReplaces()
{
    QVERIFY(m_table->setValue(QStringLiteral("js_theme"), QStringLiteral("light")));
    // Storing under an existing name must replace the old value, not add a second row; the count
    // below must be 1.
    QVERIFY(m_table->setValue(QStringLiteral("js_theme"), QStringLiteral("dark")));
    QCOMPARE(m_table->value(QStringLiteral("js_theme")), QStringLiteral("dark"));
    // The alias n lets columnValue() look up the count by column name.
    SqlTableQueryResult result = m_table->select(QStringLiteral("COUNT(*) AS n"));
    QVERIFY(result.ok && result.query.next());
    QCOMPARE(m_table->columnValue(result, QStringLiteral("n")).toInt(), 1);
}

// Each row holds quotes, SQL fragments, placeholder-like text, LIKE wildcards, non-Latin text or
// control characters, and each must be stored and read back unchanged.
void TestSqlSettingsTable::testNamesAndValuesStayVerbatim_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::addRow("quotes") << "js_it's \"quoted\""
                            << "l'été \"chaud\"";
    QTest::addRow("statement in the name") << "js_x' OR '1'='1"
                                           << "first";
    QTest::addRow("statement that drops") << "js_'); DROP TABLE Settings; --"
                                          << "'); DELETE FROM Settings; --";
    QTest::addRow("placeholder and wildcards") << "js_:Name %_ ?"
                                               << ":Value";
    QTest::addRow("non-Latin text") << QStringLiteral("js_名前") << QStringLiteral("値 \U0001F37D");
    // fromUtf8 takes explicit sizes so that the embedded NUL is kept: "js_a\nb\0c" is 8 bytes (j,
    // s, _, a, newline, b, NUL, c), and "v\r\n\0w" is 5.
    QTest::addRow("newlines and NUL") << QString::fromUtf8("js_a\nb\0c", 8) << QString::fromUtf8("v\r\n\0w", 5);
}

void TestSqlSettingsTable::testNamesAndValuesStayVerbatim()
{
    QFETCH(QString, name);
    QFETCH(QString, value);

    // js_other is a witness row: if a name or value ran as SQL (DROP, DELETE, the OR clause), it
    // would be lost or changed, and the count would no longer be 2.
    QVERIFY(m_table->setValue(QStringLiteral("js_other"), QStringLiteral("untouched")));
    QVERIFY(m_table->setValue(name, value));
    QCOMPARE(m_table->value(name), value);
    QCOMPARE(m_table->value(QStringLiteral("js_other")), QStringLiteral("untouched"));
    SqlTableQueryResult result = m_table->select(QStringLiteral("COUNT(*) AS n"));
    QVERIFY(result.ok && result.query.next());
    QCOMPARE(m_table->columnValue(result, QStringLiteral("n")).toInt(), 2);
}

void TestSqlSettingsTable::testValuesSurviveReopen()
{
    QVERIFY(m_table->setValue(QStringLiteral("js_kept"), QStringLiteral("yes")));
    // Releasing the table and then the manager drops the connection, so the new pair must read the
    // value back from the file on disk.
    m_table.reset();
    m_manager.reset();

    m_manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(databasePath(), QString());
    m_table = std::make_unique<SqlSettingsTable>(m_manager);
    QCOMPARE(m_table->value(QStringLiteral("js_kept")), QStringLiteral("yes"));
}

QTEST_GUILESS_MAIN(TestSqlSettingsTable)
#include "TestSqlSettingsTable.moc"
