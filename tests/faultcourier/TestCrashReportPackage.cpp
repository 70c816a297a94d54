// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/private/qzipreader_p.h>

#include "faultcourier/CrashReportDetails.h"
#include "faultcourier/CrashReportPackage.h"

namespace
{
CrashReportDetails sampleDetails()
{
    CrashReportDetails details;
    details.appName = QStringLiteral("Tavora (Debian)");
    details.appVersion = QStringLiteral("0.1.0.29");
    details.appPlatform = QStringLiteral("x64");
    details.os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    return details;
}

bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.setPermissions(permissions);
}
} // namespace

/** The report's zip file beside the minidump, its details document and the upload's form body. */
class TestCrashReportPackage : public QObject
{
    Q_OBJECT

private slots:
    void testZipPath_data();
    void testZipPath();
    void testDetailsXml_data();
    void testDetailsXml();
    void testZipHoldsDumpThenDetails();
    void testZipWithoutReadableDump();
    void testZipInUnwritableFolder();
    void testFormBody();
    void testReadWholeFileOfMissingFile();
};

void TestCrashReportPackage::testZipPath_data()
{
    QTest::addColumn<QString>("dumpPath");
    QTest::addColumn<QString>("zipPath");
    const QString current = QDir::currentPath() + QLatin1Char('/');
    QTest::addRow("dump in a folder") << "/tmp/tavora-1000/3f2a.dmp"
                                      << "/tmp/tavora-1000/3f2a.zip";
    QTest::addRow("only the last extension goes") << "/tmp/a.b.dmp"
                                                  << "/tmp/a.b.zip";
    QTest::addRow("name without a dot") << "/tmp/dump"
                                        << "/tmp/dump.zip";
    QTest::addRow("no folder") << "3f2a.dmp" << current + QStringLiteral("3f2a.zip");
    QTest::addRow("nothing before the slash") << "/3f2a.dmp" << current + QStringLiteral("3f2a.zip");
    QTest::addRow("folder ending in a slash") << "/tmp//x.dmp"
                                              << "/tmp/x.zip";
}

void TestCrashReportPackage::testZipPath()
{
    QFETCH(QString, dumpPath);
    QFETCH(QString, zipPath);
    QCOMPARE(CrashReportPackage::zipPathFor(dumpPath), zipPath);
}

void TestCrashReportPackage::testDetailsXml_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("faultModule");
    QTest::addColumn<QString>("crashAddress");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<CrashDumpInfo>\n"
                            "    <Application Name=\"Tavora (Debian)\" Component=\"\" Version=\"0.1.0.29\" "
                            "Platform=\"x64\" OS=\"Debian GNU/Linux 12 (bookworm)\"/>\n";
    QTest::addRow("no description, no fault module")
        << QString() << QString() << QString() << head + "    <Description></Description>\n</CrashDumpInfo>\n";
    QTest::addRow("fault module with address")
        << QStringLiteral("Clicked \"Menus\" & <waited>") << QStringLiteral("tavdesk") << QStringLiteral("1234")
        << head
            + "    <Description>Clicked &quot;Menus&quot; &amp; &lt;waited&gt;</Description>\n"
              "    <FaultModule Name=\"tavdesk\" Address=\"1234\"/>\n</CrashDumpInfo>\n";
    QTest::addRow("fault module without address")
        << QStringLiteral("Straße") << QStringLiteral("libcefview.so") << QString()
        << head
            + "    <Description>Stra\xc3\x9f"
              "e</Description>\n"
              "    <FaultModule Name=\"libcefview.so\" Address=\"\"/>\n</CrashDumpInfo>\n";
}

void TestCrashReportPackage::testDetailsXml()
{
    QFETCH(QString, description);
    QFETCH(QString, faultModule);
    QFETCH(QString, crashAddress);
    QFETCH(QByteArray, expected);
    CrashReportDetails details = sampleDetails();
    details.description = description;
    details.faultModule = faultModule;
    details.crashAddress = crashAddress;
    QCOMPARE(CrashReportPackage::detailsXml(details), expected);
}

void TestCrashReportPackage::testZipHoldsDumpThenDetails()
{
    QTemporaryDir dir;
    const QString dumpPath = dir.filePath(QStringLiteral("3f2a.dmp"));
    QByteArray dump("MDMP");
    for (int i = 0; i < 5000; ++i) {
        dump += QByteArray::number(i * 7919 % 1000);
    }
    QVERIFY(writeFile(dumpPath, dump, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QByteArray details = CrashReportPackage::detailsXml(sampleDetails());

    const QString zipPath = CrashReportPackage::createZip(dumpPath, details);
    QCOMPARE(zipPath, dir.filePath(QStringLiteral("3f2a.zip")));
    QZipReader zip(zipPath);
    QCOMPARE(zip.status(), QZipReader::NoError);
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].filePath, QStringLiteral("dump.dmp"));
    QCOMPARE(entries[1].filePath, QStringLiteral("details.xml"));
    QCOMPARE(zip.fileData(QStringLiteral("dump.dmp")), dump);
    QCOMPARE(zip.fileData(QStringLiteral("details.xml")), details);
    // The entries are as private as the minidump.
    for (const QZipReader::FileInfo& entry : entries) {
        QCOMPARE(entry.permissions, QFile::permissions(dumpPath));
    }
    // So is the zip itself, whatever the umask, and nothing else is left beside it.
    QCOMPARE(QFile::permissions(zipPath) & ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList {"3f2a.dmp", "3f2a.zip"}));
}

void TestCrashReportPackage::testZipWithoutReadableDump()
{
    QTemporaryDir dir;
    const QString dumpPath = dir.filePath(QStringLiteral("gone.dmp"));
    const QByteArray details = CrashReportPackage::detailsXml(sampleDetails());
    const QString zipPath = CrashReportPackage::createZip(dumpPath, details);
    QVERIFY(!zipPath.isEmpty());
    QZipReader zip(zipPath);
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].filePath, QStringLiteral("details.xml"));
    QCOMPARE(zip.fileData(QStringLiteral("details.xml")), details);
}

void TestCrashReportPackage::testZipInUnwritableFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    const QString dumpPath = folder + QStringLiteral("/1.dmp");
    QVERIFY(writeFile(dumpPath, "MDMP", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFileInfo(folder).isWritable()) {
        QSKIP("running with the power to write anywhere");
    }
    QCOMPARE(CrashReportPackage::createZip(dumpPath, "<x/>"), QString());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/1.zip")));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestCrashReportPackage::testFormBody()
{
    const QByteArray zip("PK\x03\x04\r\n--binary\0data", 20);
    const QByteArray expected
        = QByteArray("-----------------------------284583012225az7\r\n"
                     "Content-Disposition: form-data; name=\"zipfile\"; filename=\"report.zip\"\r\n"
                     "Content-Type: application/octet-stream\r\n"
                     "\r\n")
        + zip
        + "\r\n"
          "-----------------------------284583012225az7\r\n"
          "Content-Disposition: form-data; name=\"Submit\"\r\n\r\n"
          "Submit\r\n"
          "-----------------------------284583012225az7--\r\n";
    QCOMPARE(CrashReportPackage::formBody(zip), expected);
    QCOMPARE(CrashReportPackage::kBoundary.size(), 42);
    QCOMPARE(CrashReportPackage::formContentType(),
        QByteArray("multipart/form-data; boundary=---------------------------284583012225az7"));
    // A zip that could not be read leaves its piece empty and the rest unchanged.
    QCOMPARE(CrashReportPackage::formBody({}), QByteArray(expected).remove(expected.indexOf(zip), zip.size()));
}

void TestCrashReportPackage::testReadWholeFileOfMissingFile()
{
    QTemporaryDir dir;
    QCOMPARE(CrashReportPackage::readWholeFile(dir.filePath(QStringLiteral("none"))), QByteArray());
}

QTEST_APPLESS_MAIN(TestCrashReportPackage)
#include "TestCrashReportPackage.moc"
