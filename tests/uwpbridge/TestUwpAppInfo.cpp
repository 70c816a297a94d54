// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "uwpbridge/UwpAppInfo.h"

/** The packaged-app facts, read from the sandbox's environment. */
class TestUwpAppInfo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testFolders_data();
    void testFolders();
    void testPackageIdMustFit();
};

void TestUwpAppInfo::init()
{
    // Runs before every test, so each folder path below comes from these XDG values.
    qputenv("XDG_DATA_HOME", "/home/me/.var/app/com.brenmark.Tavora/data");
    qputenv("XDG_CONFIG_HOME", "/home/me/.var/app/com.brenmark.Tavora/config");
    qputenv("XDG_CACHE_HOME", "/home/me/.var/app/com.brenmark.Tavora/cache");
}

void TestUwpAppInfo::cleanup()
{
    // Runs after every test so that the "not packaged" row and the next test start without
    // FLATPAK_ID.
    qunsetenv("FLATPAK_ID");
}

void TestUwpAppInfo::testFolders_data()
{
    QTest::addColumn<QByteArray>("flatpakId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");

    const QByteArray id = "com.brenmark.Tavora";
    QTest::addRow("local") << id << 0 << QStringLiteral("/home/me/.var/app/com.brenmark.Tavora/data");
    QTest::addRow("roaming") << id << 1 << QStringLiteral("/home/me/.var/app/com.brenmark.Tavora/config");
    QTest::addRow("temporary") << id << 2 << QStringLiteral("/home/me/.var/app/com.brenmark.Tavora/cache");
    QTest::addRow("unknown kind 3") << id << 3 << QString();
    QTest::addRow("unknown kind -1") << id << -1 << QString();
    QTest::addRow("not packaged") << QByteArray() << 0 << QString();
}

void TestUwpAppInfo::testFolders()
{
    QFETCH(QByteArray, flatpakId);
    QFETCH(int, kind);
    QFETCH(QString, path);

    if (!flatpakId.isEmpty()) {
        qputenv("FLATPAK_ID", flatpakId);
    }
    // Built after FLATPAK_ID is set or left unset for the row.
    UwpAppInfo info;
    QCOMPARE(info.isPackaged(), !flatpakId.isEmpty());
    // Kinds 0, 1 and 2 map to the data, config and cache homes. Any other kind, or an unpackaged
    // app, gives an empty path.
    QCOMPARE(QString::fromStdWString(info.folderPath(kind)), path);
}

void TestUwpAppInfo::testPackageIdMustFit()
{
    // Built before FLATPAK_ID changes. The asserts below show that isPackaged reads the variable
    // at each call, not once at construction.
    UwpAppInfo info;
    qputenv("FLATPAK_ID", QByteArray(UwpAppInfo::kPackageIdBufferSize - 1, 'a'));
    QVERIFY(info.isPackaged());
    // An id of exactly the buffer size no longer counts as packaged, and then folderPath gives
    // nothing even for kind 0.
    qputenv("FLATPAK_ID", QByteArray(UwpAppInfo::kPackageIdBufferSize, 'a'));
    QVERIFY(!info.isPackaged());
    QVERIFY(info.folderPath(0).empty());
}

QTEST_APPLESS_MAIN(TestUwpAppInfo)
#include "TestUwpAppInfo.moc"
