// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QTest>

#include "kescl/admintasks/AdminTasksSocketPath.h"

// Checks how adminTasksSocketPath() picks the folder for the admin tasks socket. With
// TAV_ADMIN_SOCKET_DIR unset or empty, the folder is the default one under /run. Otherwise it is
// the variable's folder, made absolute when relative and without a doubled slash, followed in
// every row by the same fixed file name.
class TestAdminTasksSocketPath : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void testDefaultPath();
    void testEnvironmentMovesFolder_data();
    void testEnvironmentMovesFolder();
};

void TestAdminTasksSocketPath::cleanup()
{
    // Runs after every test function, so a value set by one data row never reaches the next test.
    qunsetenv("TAV_ADMIN_SOCKET_DIR");
}

void TestAdminTasksSocketPath::testDefaultPath()
{
    qunsetenv("TAV_ADMIN_SOCKET_DIR");
    QCOMPARE(adminTasksSocketPath(), QStringLiteral("/run/taskwarden/84C98A92-53D1-4833-9FC9-F683966BB96D"));
}

void TestAdminTasksSocketPath::testEnvironmentMovesFolder_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("path");

    const QString name = QStringLiteral("84C98A92-53D1-4833-9FC9-F683966BB96D");
    QTest::addRow("absolute") << "/tmp/t1"
                              << "/tmp/t1/" + name;
    QTest::addRow("trailing slash") << "/tmp/t1/"
                                    << "/tmp/t1/" + name;
    // The expected path is resolved against the test's current directory, like the relative value
    // itself.
    QTest::addRow("relative") << "sub/dir" << QDir::current().absoluteFilePath("sub/dir/" + name);
    // An empty value counts as unset and falls back to the default folder.
    QTest::addRow("empty means default") << ""
                                         << "/run/taskwarden/" + name;
}

void TestAdminTasksSocketPath::testEnvironmentMovesFolder()
{
    QFETCH(QString, dir);
    QFETCH(QString, path);

    qputenv("TAV_ADMIN_SOCKET_DIR", dir.toLocal8Bit());
    QCOMPARE(adminTasksSocketPath(), path);
}

QTEST_APPLESS_MAIN(TestAdminTasksSocketPath)
#include "TestAdminTasksSocketPath.moc"
