// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QFile>
#include <QtTest>

#include "kescl/serialization/kesJson2Serialization.h"
#include "kescl/version/VersionBlockFiles.h"
#include "kescl/version/VersionInfoWriter.h"
#include "kescl/version/WinBinaryFileVersionInfo.h"

namespace
{

using Container = VersionBlockFiles::Container;

// Table name matching the 0x0409 / 1200 translation the helper writers add; 1200 is 0x04B0.
const QString kEnglish = QStringLiteral("040904b0");

/** The nine texts in a fixed order, for comparing whole objects. */
QStringList textsOf(const WinBinaryFileVersionInfo& info)
{
    QStringList texts;
    // This order matches the names list in testReadsEveryText and the expected list in
    // testReadsResourceCompilerOutput. Changing one means changing all three.
    for (const std::string* text :
        {&info.companyName, &info.fileDescription, &info.fileVersion, &info.internalName, &info.legalCopyright,
            &info.originalFilename, &info.productName, &info.productVersion, &info.specialBuild}) {
        texts << QString::fromStdString(*text);
    }
    return texts;
}

VersionInfoWriter englishWriter()
{
    VersionInfoWriter writer;
    writer.setFixedInfo({0, 1, 0, 29}, {0, 1, 0, 29}, VersionInfoWriter::FileType::Application);
    writer.addTranslation(0x0409, 1200);
    const std::pair<const char*, const char*> strings[] = {
        {"CompanyName", "Brenmark Ltd."},
        {"FileDescription", "Tavora desktop"},
        {"FileVersion", "0.1.0.29"},
        {"InternalName", "tavdesk"},
        {"LegalCopyright", "(C) Brenmark"},
        {"OriginalFilename", "tavdesk"},
        {"ProductName", "Tavora"},
        {"ProductVersion", "0.1.0.29"},
        {"SpecialBuild", "nightly"},
    };
    for (const auto& [name, value] : strings) {
        writer.addString(kEnglish, QLatin1String(name), QString::fromUtf8(value));
    }
    return writer;
}

VersionInfoWriter writerWith(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& translations,
    const std::vector<std::pair<QString, QString>>& productNames)
{
    VersionInfoWriter writer;
    writer.setFixedInfo({1, 0, 0, 0}, {1, 0, 0, 0}, VersionInfoWriter::FileType::Library);
    for (const auto& [language, codePage] : translations) {
        writer.addTranslation(language, codePage);
    }
    for (const auto& [table, name] : productNames) {
        writer.addString(table, QStringLiteral("ProductName"), name);
    }
    return writer;
}

// Writer with one string and a matching translation but no fixed info, so the numeric versions
// stay empty.
VersionInfoWriter stringsOnly(const QString& name, const QString& value)
{
    VersionInfoWriter writer;
    writer.addTranslation(0x0409, 1200);
    writer.addString(kEnglish, name, value);
    return writer;
}

} // namespace

class TestWinBinaryFileVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void testLoad_data();
    void testLoad();
    void testReadsEveryText_data();
    void testReadsEveryText();
    void testReadsResourceCompilerOutput();
    void testFilesWithoutBlock_data();
    void testFilesWithoutBlock();
    void testLoadReplacesEarlierFile();
    void testTruncatedBlocksLoadSafely();
    void testEveryDeliverableAnswersItsProductVersion();
    void testSerializedForm();
    void testDeserializesSerializedForm();
    void testDeserializeNeedsEveryKey();

private:
    QString make(Container container, const QByteArray& block);

    // Holds the folder for generated files. It is shared by every slot, so files written in a data
    // function remain for the test that uses them.
    VersionBlockFiles m_files;
};

QString TestWinBinaryFileVersionInfo::make(Container container, const QByteArray& block)
{
    // Static, so each file made during the run gets a new name (file1, file2, …) and a later file
    // never overwrites one an earlier test used.
    static int serial = 0;
    const QString missing = VersionBlockFiles::missingTool(container);
    // An empty path tells the caller the container cannot be built on this machine.
    if (!missing.isEmpty()) {
        return {};
    }
    return m_files.make(container, block, QStringLiteral("file%1").arg(++serial));
}

void TestWinBinaryFileVersionInfo::testLoad_data()
{
    QTest::addColumn<int>("container");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("productName");
    // Expects productVersionString(), which falls back to the numeric product version when the
    // ProductVersion string is absent or empty, as the "no strings" and "empty product version"
    // rows show.
    QTest::addColumn<QString>("productVersion");
    // The numeric columns drop trailing zero parts, so 5.1.2600.0 reads "5.1.2600" while the
    // normalised string in the comma row keeps "5.1.2600.0".
    QTest::addColumn<QString>("numericProductVersion");
    QTest::addColumn<QString>("numericFileVersion");

    VersionInfoWriter noStrings;
    // File version 6.1 and product version 11.0.9600.16428 differ here, which shows which fixed
    // number feeds which column.
    noStrings.setFixedInfo({6, 1, 0, 0}, {11, 0, 9600, 16428}, VersionInfoWriter::FileType::Application);
    VersionInfoWriter emptyVersion = writerWith({{0x0409, 1200}}, {{kEnglish, QStringLiteral("Tavora")}});
    emptyVersion.setFixedInfo({6, 1, 0, 0}, {6, 1, 0, 0}, VersionInfoWriter::FileType::Application);
    emptyVersion.addString(kEnglish, QStringLiteral("ProductVersion"), QString());
    VersionInfoWriter commas = stringsOnly(QStringLiteral("ProductVersion"), QStringLiteral("5, 1, 2600, 0"));
    commas.setFixedInfo({5, 1, 2600, 0}, {5, 1, 2600, 0}, VersionInfoWriter::FileType::Application);
    VersionInfoWriter translationWithoutTable;
    translationWithoutTable.setFixedInfo({2, 0, 0, 0}, {2, 0, 0, 0}, VersionInfoWriter::FileType::Library);
    translationWithoutTable.addTranslation(0x0409, 1200);
    VersionInfoWriter noTranslation;
    // Strings exist but there is no translation list and no fixed info. The row still expects the
    // product name, so the table must be found without a translation to point at it.
    noTranslation.addString(QStringLiteral("040704e4"), QStringLiteral("ProductName"), QStringLiteral("Tavora"));

    // Translation choice: 0x0809 wins over 0x0407 even though 0x0407 is listed first. Without such
    // a pair, the first listed pair wins even when another table comes first in the block.
    const struct
    {
        const char* name;
        QByteArray block;
        bool loaded;
        const char* productName;
        const char* productVersion;
        const char* numericProduct;
        const char* numericFile;
    } rows[] = {
        {"english table", englishWriter().toBlock(), true, "Tavora", "0.1.0.29", "0.1.0.29", "0.1.0.29"},
        {"english chosen among others",
            writerWith({{0x0407, 1252}, {0x0809, 1200}},
                {{QStringLiteral("040704e4"), QStringLiteral("Tavora DE")},
                    {QStringLiteral("080904b0"), QStringLiteral("Tavora UK")}})
                .toBlock(),
            true, "Tavora UK", "1.0", "1.0", "1.0"},
        {"first pair without english",
            writerWith({{0x0407, 1252}, {0x040C, 1252}},
                {{QStringLiteral("040c04e4"), QStringLiteral("Tavora FR")},
                    {QStringLiteral("040704e4"), QStringLiteral("Tavora DE")}})
                .toBlock(),
            true, "Tavora DE", "1.0", "1.0", "1.0"},
        {"neutral only with a 1033 table", writerWith({{0, 1200}}, {{kEnglish, QStringLiteral("Tavora")}}).toBlock(),
            true, "Tavora", "1.0", "1.0", "1.0"},
        // ProductVersion, looked up first, is missing from the neutral table: from then on 1033 is used.
        {"neutral miss switches to 1033",
            writerWith({{0, 1200}},
                {{QStringLiteral("000004b0"), QStringLiteral("Neutral")}, {kEnglish, QStringLiteral("English")}})
                .toBlock(),
            true, "English", "1.0", "1.0", "1.0"},
        {"no translation list", noTranslation.toBlock(), true, "Tavora", "", "", ""},
        {"no fixed info", stringsOnly(QStringLiteral("ProductVersion"), QStringLiteral("1.2")).toBlock(), true, "",
            "1.2", "", ""},
        {"no strings", noStrings.toBlock(), true, "", "11.0.9600.16428", "11.0.9600.16428", "6.1"},
        {"empty product version", emptyVersion.toBlock(), true, "Tavora", "6.1", "6.1", "6.1"},
        {"comma version", commas.toBlock(), true, "", "5.1.2600.0", "5.1.2600", "5.1.2600"},
        {"translation without table", translationWithoutTable.toBlock(), true, "", "2.0", "2.0", "2.0"},
        {"nothing", VersionInfoWriter().toBlock(), false, "", "", "", ""},
    };
    // Every row runs once inside an ELF file and once inside a PE file, named like "elf, english
    // table", with the same expected results for both.
    for (const Container container : {Container::Elf, Container::Pe}) {
        const char* kind = container == Container::Elf ? "elf" : "pe";
        for (const auto& row : rows) {
            // The container is passed as an int because that column is declared int; testLoad
            // casts it back.
            QTest::addRow("%s, %s", kind, row.name)
                << static_cast<int>(container) << row.block << row.loaded << row.productName << row.productVersion
                << row.numericProduct << row.numericFile;
        }
    }
}

void TestWinBinaryFileVersionInfo::testLoad()
{
    QFETCH(int, container);
    QFETCH(QByteArray, block);
    QFETCH(bool, loaded);
    QFETCH(QString, productName);
    QFETCH(QString, productVersion);
    QFETCH(QString, numericProductVersion);
    QFETCH(QString, numericFileVersion);

    const QString missing = VersionBlockFiles::missingTool(static_cast<Container>(container));
    if (!missing.isEmpty()) {
        // Skip rather than fail when this container's tool is missing, because make would then
        // return an empty path.
        QSKIP(qPrintable(missing));
    }
    const QString path = make(static_cast<Container>(container), block);
    QVERIFY(!path.isEmpty());

    WinBinaryFileVersionInfo info;
    // load reports whether a block was found. The fields are compared either way, so a failed load
    // must leave them empty.
    QCOMPARE(info.load(path.toStdWString()), loaded);
    QCOMPARE(QString::fromStdString(info.productName), productName);
    QCOMPARE(QString::fromStdString(info.productVersionString()), productVersion);
    QCOMPARE(QString::fromStdString(info.numericProductVersion.toString()), numericProductVersion);
    QCOMPARE(QString::fromStdString(info.numericFileVersion.toString()), numericFileVersion);
}

void TestWinBinaryFileVersionInfo::testReadsEveryText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");

    // \x01 and \x1F are removed, while tab, CR, LF and \x7F are kept.
    QTest::addRow("control characters removed") << "CompanyName" << QStringLiteral("Bren\x01mark\x1F\tLtd.\r\n\x7F")
                                                << QStringLiteral("Brenmark\tLtd.\r\n\x7F");
    QTest::addRow("non-ASCII text") << "FileDescription" << QStringLiteral("Tavöra – café ✓")
                                    << QStringLiteral("Tavöra – café ✓");
    // Commas become dots only in ProductVersion; FileVersion keeps its text as written.
    QTest::addRow("only the product version normalised") << "FileVersion"
                                                         << "5, 1, 2600, 0"
                                                         << "5, 1, 2600, 0";
    // Blanks after dots are dropped: "11. 0.  9600" becomes "11.0.9600".
    QTest::addRow("blanks after dots removed") << "ProductVersion"
                                               << "11. 0.  9600"
                                               << "11.0.9600";
    // A non-numeric trailing part survives normalisation.
    QTest::addRow("suffix kept") << "ProductVersion"
                                 << "3.2704.1434.gec3e9ed"
                                 << "3.2704.1434.gec3e9ed";
}

void TestWinBinaryFileVersionInfo::testReadsEveryText()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, stored);

    // Only the named string is written, so the other eight texts are empty.
    const QString path = make(Container::Elf, stringsOnly(name, value).toBlock());
    WinBinaryFileVersionInfo info;
    QVERIFY(info.load(path.toStdWString()));
    const QStringList names {QStringLiteral("CompanyName"), QStringLiteral("FileDescription"),
        QStringLiteral("FileVersion"), QStringLiteral("InternalName"), QStringLiteral("LegalCopyright"),
        QStringLiteral("OriginalFilename"), QStringLiteral("ProductName"), QStringLiteral("ProductVersion"),
        QStringLiteral("SpecialBuild")};
    // The position of name in names selects the same field from textsOf.
    QCOMPARE(textsOf(info).at(names.indexOf(name)), stored);
}

void TestWinBinaryFileVersionInfo::testReadsResourceCompilerOutput()
{
    if (!VersionBlockFiles::canMakePe()) {
        QSKIP(qPrintable(VersionBlockFiles::missingTool(Container::Pe)));
    }
    // A resource script as Windows projects write them, compiled and linked by the MinGW tools.
    const QString script = QString::fromLatin1(R"rc(
1 VERSIONINFO
FILEVERSION 11,0,9600,16428
PRODUCTVERSION 11,0,9600,16428
FILEFLAGSMASK 0x3f
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName", "Microsoft Corporation"
      VALUE "FileDescription", "Internet Explorer\001"
      VALUE "FileVersion", "11.00.9600.16428 (winblue_gdr.131013-1700)"
      VALUE "InternalName", "iexplore"
      VALUE "LegalCopyright", "\251 Microsoft Corporation. All rights reserved."
      VALUE "OriginalFilename", "IEXPLORE.EXE"
      VALUE "ProductName", "Internet Explorer"
      VALUE "ProductVersion", "11, 00, 9600, 16428"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
)rc");
    // Compiles the script and links it into a PE file; an empty path means that step failed.
    const QString path = m_files.makePeFromScript(script, QStringLiteral("iexplore.exe"));
    QVERIFY(!path.isEmpty());
    const WinBinaryFileVersionInfo info(path.toStdWString());
    // "\001" in FileDescription is removed as a control character, and octal \251 (0xA9) reads
    // back as ©. ProductVersion "11, 00, 9600, 16428" becomes "11.00.9600.16428", keeping its
    // "00", and the absent SpecialBuild is empty.
    QCOMPARE(textsOf(info),
        QStringList({QStringLiteral("Microsoft Corporation"), QStringLiteral("Internet Explorer"),
            QStringLiteral("11.00.9600.16428 (winblue_gdr.131013-1700)"), QStringLiteral("iexplore"),
            QStringLiteral("© Microsoft Corporation. All rights reserved."), QStringLiteral("IEXPLORE.EXE"),
            QStringLiteral("Internet Explorer"), QStringLiteral("11.00.9600.16428"), QString()}));
    // The numeric file version comes from FILEVERSION, not from the FileVersion text with its
    // bracketed suffix.
    QCOMPARE(info.numericFileVersion.toString(), std::string("11.0.9600.16428"));
}

void TestWinBinaryFileVersionInfo::testFilesWithoutBlock_data()
{
    QTest::addColumn<QString>("path");

    // The text file starts with the bytes "MZ" and still must not load.
    QFile text(m_files.dir() + QStringLiteral("/notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("MZ is not enough to be a program\n");
    text.close();
    QFile empty(m_files.dir() + QStringLiteral("/empty"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    QTest::addRow("missing file") << m_files.dir() + QStringLiteral("/missing.exe");
    QTest::addRow("folder") << m_files.dir();
    QTest::addRow("text file") << text.fileName();
    QTest::addRow("empty file") << empty.fileName();
    // The test's own executable, a real program without a version block.
    QTest::addRow("program without block") << QCoreApplication::applicationFilePath();
}

void TestWinBinaryFileVersionInfo::testFilesWithoutBlock()
{
    QFETCH(QString, path);
    WinBinaryFileVersionInfo info;
    QVERIFY(!info.load(path.toStdWString()));
    // Joining every text checks all nine fields at once.
    QCOMPARE(textsOf(info).join(QString()), QString());
    QVERIFY(info.numericProductVersion.empty());
    QVERIFY(info.numericFileVersion.empty());
}

void TestWinBinaryFileVersionInfo::testLoadReplacesEarlierFile()
{
    // The first file sets productName. The second file has only CompanyName and no fixed info.
    WinBinaryFileVersionInfo info(make(Container::Elf, englishWriter().toBlock()).toStdWString());
    QCOMPARE(info.productName, std::string("Tavora"));
    QVERIFY(
        info.load(make(Container::Elf, stringsOnly(QStringLiteral("CompanyName"), QStringLiteral("Other")).toBlock())
                      .toStdWString()));
    QCOMPARE(info.companyName, std::string("Other"));
    // Fields missing from the second file are cleared, not carried over from the first.
    QVERIFY(info.productName.empty());
    QVERIFY(info.numericFileVersion.empty());
}

void TestWinBinaryFileVersionInfo::testTruncatedBlocksLoadSafely()
{
    const QByteArray block = englishWriter().toBlock();
    // Cuts at lengths 2, 22, 42 and so on, stopping before the full size, each inside its own ELF
    // file.
    for (int length = 2; length < block.size(); length += 20) {
        WinBinaryFileVersionInfo info;
        info.load(make(Container::Elf, block.left(length)).toStdWString());
        for (const QString& text : textsOf(info)) {
            // Every value englishWriter writes is shorter than 40 characters, so a longer text
            // would mean bytes were taken from outside its entry.
            QVERIFY(text.size() < 40);
        }
    }
    // The root claims more than the file holds.
    QByteArray overlong = block;
    // Sets the root length word to 0xFFFF.
    overlong[0] = '\xFF';
    overlong[1] = '\xFF';
    WinBinaryFileVersionInfo info;
    // Loading still succeeds and finds ProductVersion, so reads are bounded by the data the file
    // holds, not by the root's claimed length.
    QVERIFY(info.load(make(Container::Elf, overlong).toStdWString()));
    QCOMPARE(info.productVersion, std::string("0.1.0.29"));
}

void TestWinBinaryFileVersionInfo::testEveryDeliverableAnswersItsProductVersion()
{
    // Build-provided list with one line per deliverable: a path, a tab, and the expected product
    // version. section(…, 1) keeps everything after the first tab.
    QFile list(QStringLiteral(TAV_VERSION_BLOCKS_FILE));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(list.fileName()));
    QStringList registered;
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines) {
        const QString file = line.section(QLatin1Char('\t'), 0, 0);
        const QString expected = line.section(QLatin1Char('\t'), 1);
        WinBinaryFileVersionInfo info;
        QVERIFY2(info.load(file.toStdWString()), qPrintable(file));
        QCOMPARE(QString::fromStdString(info.productVersionString()), expected);
        QCOMPARE(info.companyName, std::string("Brenmark Ltd."));
        QCOMPARE(info.productName, std::string("Tavora"));
        QCOMPARE(info.fileVersion, std::string("0.1.0.29"));
        QCOMPARE(info.numericFileVersion.toString(), std::string("0.1.0.29"));
        // OriginalFilename must equal the file's own name.
        QCOMPARE(QString::fromStdString(info.originalFilename), QFileInfo(file).fileName());
        // Stores canonical paths so the folder check below matches entries however their paths
        // were written.
        registered << QFileInfo(file).canonicalFilePath();
    }

    // Whatever else lands in the program folder as a program or library must carry a block too.
    const QDir programFolder(QStringLiteral(TAV_BIN_DIR));
    for (const QFileInfo& entry : programFolder.entryInfoList(QDir::Files)) {
        QFile file(entry.filePath());
        // The literal is split because "\x7FELF" would continue the hex escape through E and F,
        // both hex digits. Split, it is the four bytes 0x7F 'E' 'L' 'F', and only files starting
        // with them are checked.
        if (file.open(QIODevice::ReadOnly)
            && file.read(4)
                == "\x7F"
                   "ELF") {
            QVERIFY2(registered.contains(entry.canonicalFilePath()),
                qPrintable(entry.fileName() + QStringLiteral(" has no tav_add_version_block()")));
        }
    }
}

void TestWinBinaryFileVersionInfo::testSerializedForm()
{
    WinBinaryFileVersionInfo info(make(Container::Elf, englishWriter().toBlock()).toStdWString());
    // Overriding the numeric product version after load shows it is serialised apart from the
    // ProductVersion text. "11.0.9600.0" appears as "11.0.9600".
    info.numericProductVersion.fromString("11.0.9600.0");
    // Eleven keys: the nine texts plus two Digit keys carrying the numeric versions.
    QCOMPARE(QString::fromStdString(serializeToJsonText(info)),
        QStringLiteral(R"({"CompanyName":"Brenmark Ltd.","FileDescription":"Tavora desktop",)"
                       R"("FileVersion":"0.1.0.29","FileVersionDigit":"0.1.0.29","InternalName":"tavdesk",)"
                       R"("LegalCopyright":"(C) Brenmark","OriginalFilename":"tavdesk","ProductName":"Tavora",)"
                       R"("ProductVersion":"0.1.0.29","ProductVersionDigit":"11.0.9600","SpecialBuild":"nightly"})"));
}

void TestWinBinaryFileVersionInfo::testDeserializesSerializedForm()
{
    WinBinaryFileVersionInfo original(make(Container::Elf, englishWriter().toBlock()).toStdWString());
    WinBinaryFileVersionInfo copy;
    QVERIFY(deserializeFromJsonText(copy, serializeToJsonText(original)));
    QCOMPARE(textsOf(copy), textsOf(original));
    // The numeric product version is restored from ProductVersionDigit.
    QCOMPARE(copy.numericProductVersion.toString(), std::string("0.1.0.29"));
    QCOMPARE(copy.numericFileVersion.compare(original.numericFileVersion, false), 0);
}

void TestWinBinaryFileVersionInfo::testDeserializeNeedsEveryKey()
{
    WinBinaryFileVersionInfo info;
    const std::string text = R"({"ProductName":"Tavora","ProductVersion":"0.1.0.29","ProductVersionDigit":"0.1.0.29"})";
    // A record lacking most keys fails to deserialize.
    QVERIFY(!deserializeFromJsonText(info, text));
    // A key read before the failure stays set.
    QCOMPARE(info.productName, std::string("Tavora"));
    // The numbers are taken only from a complete record.
    QVERIFY(info.numericProductVersion.empty());
}

// Creates a QCoreApplication, which testFilesWithoutBlock_data needs for applicationFilePath.
QTEST_GUILESS_MAIN(TestWinBinaryFileVersionInfo)
#include "TestWinBinaryFileVersionInfo.moc"
