// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QtTest>

#include "kescl/version/VersionBlockFiles.h"
#include "kescl/version/VersionInfoWriter.h"
#include "kescl/version/kesInternetExplorerVersion.h"

// Each slot checks kesInternetExplorerVersion's result two ways: the raw ProductVersion text it
// returns, and whether AppVersion can parse that text.
class TestkesInternetExplorerVersion : public QObject
{
    Q_OBJECT

private slots:
    void testNoFolderFindsNothing();
    void testFolderWithoutInternetExplorer();
    void testReadsInstalledVersion_data();
    void testReadsInstalledVersion();
};

// A version object built with no folder finds nothing. Its empty product version also fails to
// parse, and a failed parse leaves the AppVersion empty.
void TestkesInternetExplorerVersion::testNoFolderFindsNothing()
{
    kesInternetExplorerVersion version;
    QVERIFY(!version.readInstalled());
    QVERIFY(version.productVersionString().empty());
    AppVersion parsed;
    QVERIFY(!parsed.fromString(version.productVersionString()));
    QVERIFY(parsed.empty());
}

void TestkesInternetExplorerVersion::testFolderWithoutInternetExplorer()
{
    const QTemporaryDir folder;
    // The "Internet Explorer" folder exists but has no iexplore.exe in it, so readInstalled must
    // still fail and the string must stay empty.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Internet Explorer")));
    kesInternetExplorerVersion version(folder.path().toStdWString());
    QVERIFY(!version.readInstalled());
    QVERIFY(version.productVersionString().empty());
}

void TestkesInternetExplorerVersion::testReadsInstalledVersion_data()
{
    // The container is stored as an int so a plain column type can carry the enum; each row builds
    // the same block into a different container.
    QTest::addColumn<int>("container");
    QTest::addRow("windows executable") << static_cast<int>(VersionBlockFiles::Container::Pe);
    QTest::addRow("elf section") << static_cast<int>(VersionBlockFiles::Container::Elf);
}

void TestkesInternetExplorerVersion::testReadsInstalledVersion()
{
    QFETCH(int, container);
    // A missing MinGW tool or objcopy skips the row rather than failing it.
    const QString missing = VersionBlockFiles::missingTool(static_cast<VersionBlockFiles::Container>(container));
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    VersionInfoWriter writer;
    writer.setFixedInfo({11, 0, 9600, 16428}, {11, 0, 9600, 16428}, VersionInfoWriter::FileType::Application);
    // Language 0x0409 with code page 1200 (0x04b0) is what names the "040904b0" string table used
    // on the next line.
    writer.addTranslation(0x0409, 1200);
    writer.addString(QStringLiteral("040904b0"), QStringLiteral("ProductVersion"), QStringLiteral("11.00.9600.16428"));
    VersionBlockFiles files;
    QVERIFY(!files
                 .make(static_cast<VersionBlockFiles::Container>(container), writer.toBlock(),
                     QStringLiteral("Program Files/Internet Explorer/iexplore.exe"))
                 .isEmpty());

    // The folder handed over is the "Program Files" one, so the object must find "Internet
    // Explorer/iexplore.exe" beneath it.
    kesInternetExplorerVersion version((files.dir() + QStringLiteral("/Program Files")).toStdWString());
    QVERIFY(version.readInstalled());
    // The result is the string-table text as written, leading zeros in "00" included, not one
    // rebuilt from the fixed-info numbers.
    QCOMPARE(version.productVersionString(), std::string("11.00.9600.16428"));
    // The shell's check: at least 11, part by part.
    AppVersion installed;
    QVERIFY(installed.fromString(version.productVersionString()));
    AppVersion eleven;
    eleven.fromString("11");
    QVERIFY(installed.compare(eleven, false) >= 0);
}

QTEST_GUILESS_MAIN(TestkesInternetExplorerVersion)
#include "TestkesInternetExplorerVersion.moc"
