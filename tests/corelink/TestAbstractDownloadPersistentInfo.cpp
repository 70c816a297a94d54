// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QtTest>

#include "corelink/AbstractDownloadPersistentInfo.h"

// Checks the download record and its file entries as plain values: each field's default, the
// default error, how filePath picks a name and folder, how downloaded bytes are summed over
// pieces, and that a copy shares nothing with its source.
class TestAbstractDownloadPersistentInfo : public QObject
{
    Q_OBJECT

private slots:
    void testDefaults_data();
    void testDefaults();
    void testDefaultError();
    void testFilePath_data();
    void testFilePath();
    void testDownloadedBytes();
    void testCopyIsDeep();
};

// Each row wraps a default field and its expected value in QVariant, so one comparison serves
// fields of different types; containers are checked by size and finishedTime by isNull.
void TestAbstractDownloadPersistentInfo::testDefaults_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");
    const AbstractDownloadPersistentInfo info;
    QTest::addRow("1 createdBy") << QVariant(info.createdBy) << QVariant(0);
    QTest::addRow("2 title") << QVariant(info.title) << QVariant(QString());
    QTest::addRow("3 comment") << QVariant(info.comment) << QVariant(QString());
    QTest::addRow("4 priority") << QVariant(info.priority) << QVariant(0);
    QTest::addRow("5 receivedBytes") << QVariant(info.receivedBytes) << QVariant(qint64(0));
    // totalSize starts at -1, not 0; the expected value is cast to qint64 to match the field's
    // type.
    QTest::addRow("6 totalSize") << QVariant(info.totalSize) << QVariant(qint64(-1));
    QTest::addRow("7 groupIds") << QVariant(info.groupIds.size()) << QVariant(0);
    QTest::addRow("8 url") << QVariant(info.url) << QVariant(QUrl());
    QTest::addRow("9 referrer") << QVariant(info.referrer) << QVariant(QString());
    QTest::addRow("10 cookies") << QVariant(info.cookies.size()) << QVariant(0);
    QTest::addRow("11 postData") << QVariant(info.postData) << QVariant(QByteArray());
    QTest::addRow("12 destinationKind") << QVariant(info.destinationKind) << QVariant(0);
    QTest::addRow("13 destinationFolder") << QVariant(info.destinationFolder) << QVariant(QString());
    QTest::addRow("14 body") << QVariant(info.body) << QVariant(QByteArray());
    QTest::addRow("15 contentType") << QVariant(info.contentType) << QVariant(QString());
    QTest::addRow("16 finishedTime is null") << QVariant(info.finishedTime.isNull()) << QVariant(true);
    QTest::addRow("17 properties") << QVariant(info.properties.size()) << QVariant(0);
    QTest::addRow("18 error code") << QVariant(info.error.code) << QVariant(0);
    QTest::addRow("19 state") << QVariant(info.state) << QVariant(0);
    QTest::addRow("20 files") << QVariant(info.files.size()) << QVariant(0);
    QTest::addRow("21 flags") << QVariant(info.flags) << QVariant(0);
    QTest::addRow("22 elapsedMs") << QVariant(info.elapsedMs) << QVariant(qint64(0));
    // Apart from totalSize's -1, the only non-zero default among these rows is maxConnections, 10.
    QTest::addRow("23 maxConnections") << QVariant(info.maxConnections) << QVariant(10);
}

void TestAbstractDownloadPersistentInfo::testDefaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// A default error has code 0 and empty category, location and text, and isError() reports false
// for it.
void TestAbstractDownloadPersistentInfo::testDefaultError()
{
    const AbstractError error;
    QCOMPARE(error.code, 0);
    QVERIFY(error.category.isEmpty());
    QVERIFY(error.location.isEmpty());
    QVERIFY(error.text.isEmpty());
    QVERIFY(!error.isError());
}

// Rows: kind 0 gives the file's name alone and kind 1 joins it to the destination folder; a
// non-empty alternative name replaces the name unless nameOnly is set; an index outside the single
// file added gives an empty string.
void TestAbstractDownloadPersistentInfo::testFilePath_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("alternativeName");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("nameOnly");
    QTest::addColumn<QString>("expected");
    const QString folder = QStringLiteral("/data/downloads");
    QTest::addRow("memory: the bare name") << 0 << QString() << 0 << false << QStringLiteral("setup.bin");
    QTest::addRow("folder: joined to the folder")
        << 1 << QString() << 0 << false << QDir(folder).filePath(QStringLiteral("setup.bin"));
    QTest::addRow("alternative name preferred")
        << 1 << QStringLiteral("setup (1).bin") << 0 << false << QDir(folder).filePath(QStringLiteral("setup (1).bin"));
    // nameOnly still joins the folder but keeps the original name: /data/downloads/setup.bin, not
    // setup (1).bin.
    QTest::addRow("name only never takes the alternative")
        << 1 << QStringLiteral("setup (1).bin") << 0 << true << QDir(folder).filePath(QStringLiteral("setup.bin"));
    QTest::addRow("memory with alternative")
        << 0 << QStringLiteral("other.bin") << 0 << false << QStringLiteral("other.bin");
    // testFilePath adds exactly one file, so 1 is one past the end and -1 is before the start;
    // neither is expected to fail, both give an empty QString.
    QTest::addRow("index past the end") << 1 << QString() << 1 << false << QString();
    QTest::addRow("negative index") << 1 << QString() << -1 << false << QString();
}

void TestAbstractDownloadPersistentInfo::testFilePath()
{
    QFETCH(int, kind);
    QFETCH(QString, alternativeName);
    QFETCH(int, index);
    QFETCH(bool, nameOnly);
    QFETCH(QString, expected);
    AbstractDownloadPersistentInfo info;
    info.destinationKind = kind;
    // Same folder as the data rows, so the paths built there with QDir::filePath match what
    // filePath returns.
    info.destinationFolder = QStringLiteral("/data/downloads");
    DownloadFileInfo file;
    file.name = QStringLiteral("setup.bin");
    file.alternativeName = alternativeName;
    info.files.append(file);
    QCOMPARE(info.filePath(index, nameOnly), expected);
}

// downloadedBytes sums each piece's second member, its received bytes, not the offsets: 100 + 23 +
// 4000000000 = 4000000123; the last piece's numbers exceed 32 bits, so the sum must be kept in 64
// bits.
void TestAbstractDownloadPersistentInfo::testDownloadedBytes()
{
    DownloadFileInfo file;
    QCOMPARE(file.downloadedBytes(), qint64(0));
    QCOMPARE(file.totalSize, qint64(-1));
    file.pieces = {{0, 100}, {100, 23}, {5000000000LL, 4000000000LL}};
    QCOMPARE(file.downloadedBytes(), qint64(4000000123LL));
}

// After copying, the original's body, first piece and error text are changed; the copy must still
// show the old values, so it shares none of them with the original.
void TestAbstractDownloadPersistentInfo::testCopyIsDeep()
{
    AbstractDownloadPersistentInfo info;
    info.url = QUrl(QStringLiteral("https://example.org/a"));
    info.body = "abc";
    info.files.append(DownloadFileInfo {QStringLiteral("a"), QString(), 3, {{0, 3}}});
    info.error = AbstractError(2, "GenericError", "here,1", "failed");
    AbstractDownloadPersistentInfo copy = info;
    info.body.append('d');
    info.files[0].pieces[0].receivedBytes = 1;
    info.error.text = "changed";
    QCOMPARE(copy.url, QUrl(QStringLiteral("https://example.org/a")));
    QCOMPARE(copy.body, QByteArray("abc"));
    QCOMPARE(copy.files.at(0).downloadedBytes(), qint64(3));
    QCOMPARE(copy.error.text, QByteArray("failed"));
}

QTEST_APPLESS_MAIN(TestAbstractDownloadPersistentInfo)
#include "TestAbstractDownloadPersistentInfo.moc"
