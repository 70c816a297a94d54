// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "kescl/version/BoundedBytes.h"
#include "kescl/version/VersionInfoBlock.h"
#include "kescl/version/VersionInfoWriter.h"

namespace
{

// String table name used by standardBlock and path(). Read as hex it is 0x0409 followed by 0x04B0,
// and 0x04B0 is 1200, which is the first translation pair added below.
const QString kTable = QStringLiteral("040904b0");

// Encodes text as UTF-16 little-endian, writing the low byte and then the high byte of each code
// unit, so tests can find keys and values in the raw block with indexOf. For example, "B" (0x0042)
// becomes 42 00, and the seven letters of "Brenmar" take 14 bytes.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray standardBlock()
{
    VersionInfoWriter writer;
    writer.setFixedInfo({0, 1, 0, 29}, {3, 2704, 1434, 0}, VersionInfoWriter::FileType::Library);
    writer.addString(kTable, QStringLiteral("CompanyName"), QStringLiteral("Brenmar"));
    writer.addString(kTable, QStringLiteral("ProductVersion"), QStringLiteral("3.2704.1434.gec3e9ed"));
    writer.addString(kTable, QStringLiteral("Comments"), QString());
    writer.addTranslation(0x0409, 1200);
    writer.addTranslation(0x0407, 1252);
    return writer.toBlock();
}

// Builds the full query for a string in kTable. A name containing a backslash queries a level
// below that string.
QString path(const QString& name)
{
    return QStringLiteral("\\StringFileInfo\\%1\\%2").arg(kTable, name);
}

// Overwrites two bytes with a 16-bit little-endian word, the width of the length fields the tests
// patch. offset + 1 must lie inside data.
void setWord(QByteArray& data, int offset, int word)
{
    data[offset] = static_cast<char>(word & 0xFF);
    data[offset + 1] = static_cast<char>(word >> 8);
}

/** Every query the version reader makes, on whatever the bytes hold. */
void queryEverything(const VersionInfoBlock& block)
{
    // The results are deliberately dropped: callers only require that every query returns without
    // reading past the data, whatever the data holds.
    block.value(QStringLiteral("\\"));
    block.value(QStringLiteral("\\VarFileInfo\\Translation"));
    block.firstStringTableName();
    // "Missing" is never written, so the not-found path runs too.
    for (const char* name : {"CompanyName", "ProductVersion", "Comments", "Missing"}) {
        block.text(path(QLatin1String(name)));
    }
}

} // namespace

class TestVersionInfoBlock : public QObject
{
    Q_OBJECT

private slots:
    void testReadsFixedInfo();
    void testReadsTranslations();
    void testReadsStrings_data();
    void testReadsStrings();
    void testMissingPathsAreAbsent_data();
    void testMissingPathsAreAbsent();
    void testTextStopsAtItsBlockWithoutTerminator();
    void testTextStopsAtItsReportedLength();
    void testTextStopsAtEndOfData();
    void testFindsFirstStringTableByScanning();
    void testScanRejectsMalformedTableName();
    void testZeroLengthChildEndsTheWalk();
    void testTruncatedBlocksAreReadSafely();
    void testCorruptedBlocksAreReadSafely();
};

void TestVersionInfoBlock::testReadsFixedInfo()
{
    const VersionInfoBlock block(standardBlock());
    const std::optional<QByteArray> fixed = block.value(QStringLiteral("\\"));
    QVERIFY(fixed);
    // The fixed info is 52 bytes. The checks below read the signature at offset 0, the file
    // version at 8 and 12, the product version at 16 and 20, and the type at 36. Each pair of
    // version parts is packed high then low, so 3 and 2704 (0x0A90) give 0x00030A90.
    QCOMPARE(fixed->size(), 52);
    BoundedBytes bytes(*fixed);
    QCOMPARE(bytes.u32(0), 0xFEEF04BDU);
    QCOMPARE(bytes.u32(8), 0x00000001U); // 0.1
    QCOMPARE(bytes.u32(12), 0x0000001DU); // 0.29
    QCOMPARE(bytes.u32(16), 0x00030A90U); // 3.2704
    QCOMPARE(bytes.u32(20), 0x059A0000U); // 1434.0
    QCOMPARE(bytes.u32(36), 2U); // a library
}

void TestVersionInfoBlock::testReadsTranslations()
{
    const std::optional<QByteArray> list
        = VersionInfoBlock(standardBlock()).value(QStringLiteral("\\VarFileInfo\\Translation"));
    QVERIFY(list);
    // Each pair is two little-endian words, language then code page. 0x0409 with 1200 (0x04B0)
    // gives 09 04 b0 04, and 0x0407 with 1252 (0x04E4) gives 07 04 e4 04.
    QCOMPARE(*list, QByteArray::fromHex("0904b0040704e404"));
}

void TestVersionInfoBlock::testReadsStrings_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");

    QTest::addRow("company") << path(QStringLiteral("CompanyName")) << "Brenmar";
    QTest::addRow("product version") << path(QStringLiteral("ProductVersion")) << "3.2704.1434.gec3e9ed";
    QTest::addRow("empty value") << path(QStringLiteral("Comments")) << "";
    // The root, table and string names are all given in a different case from how they were
    // written, so matching must ignore case at every level.
    QTest::addRow("keys ignore case") << "\\stringfileinfo\\040904B0\\productversion"
                                      << "3.2704.1434.gec3e9ed";
}

void TestVersionInfoBlock::testReadsStrings()
{
    QFETCH(QString, query);
    QFETCH(QString, text);
    const std::optional<QString> found = VersionInfoBlock(standardBlock()).text(query);
    QVERIFY(found);
    QCOMPARE(*found, text);
}

void TestVersionInfoBlock::testMissingPathsAreAbsent_data()
{
    QTest::addColumn<QString>("query");

    // Covers four cases: an unwritten name, an absent table, a path reaching below a string, and a
    // bare prefix of CompanyName, which must not match as if it were the whole key.
    QTest::addRow("missing name") << path(QStringLiteral("SpecialBuild"));
    QTest::addRow("missing table") << "\\StringFileInfo\\000004b0\\CompanyName";
    QTest::addRow("below a string") << path(QStringLiteral("CompanyName\\More"));
    QTest::addRow("prefix of a key") << path(QStringLiteral("Company"));
}

void TestVersionInfoBlock::testMissingPathsAreAbsent()
{
    QFETCH(QString, query);
    const VersionInfoBlock block(standardBlock());
    // Both lookups must report absence, not an empty result.
    QVERIFY(!block.text(query));
    QVERIFY(!block.value(query));
}

void TestVersionInfoBlock::testTextStopsAtItsBlockWithoutTerminator()
{
    QByteArray data = standardBlock();
    // "Brenmar" plus terminator ends exactly where the next string begins, with no padding that
    // could pass for a terminator.
    const int value = data.indexOf(utf16(QStringLiteral("Brenmar")));
    QVERIFY(value > 0);
    // Seven characters at two bytes each put the terminator word 14 bytes after the start of the
    // value.
    const int terminator = value + 14;
    // Confirms that the next key begins beyond the terminator, so the patched word lies inside the
    // CompanyName entry.
    QVERIFY(data.indexOf(utf16(QStringLiteral("ProductVersion"))) > terminator + 2);
    // With the terminator overwritten, only the end of the entry itself can stop the read.
    setWord(data, terminator, 'X');
    // The entry header is the three words before the key. header + 2 is its second word, the value
    // length, which is inflated here.
    const int header = data.lastIndexOf(utf16(QStringLiteral("CompanyName")), value) - 6;
    setWord(data, header + 2, 0x7FFF); // value length far beyond the block

    // The read stops at the end of the entry, giving "BrenmarX". The following entry still parses,
    // so the inflated value length did not move the walk.
    QCOMPARE(VersionInfoBlock(data).text(path(QStringLiteral("CompanyName"))),
        std::optional<QString>(QStringLiteral("BrenmarX")));
    QCOMPARE(VersionInfoBlock(data).text(path(QStringLiteral("ProductVersion"))),
        std::optional<QString>(QStringLiteral("3.2704.1434.gec3e9ed")));
}

void TestVersionInfoBlock::testTextStopsAtItsReportedLength()
{
    QByteArray data = standardBlock();
    const int value = data.indexOf(utf16(QStringLiteral("3.2704")));
    const int header = data.lastIndexOf(utf16(QStringLiteral("ProductVersion")), value) - 6;
    // A value length of 6 counts characters, not bytes. The read therefore returns "3.2704" even
    // though more text and a terminator follow.
    setWord(data, header + 2, 6);
    QCOMPARE(VersionInfoBlock(data).text(path(QStringLiteral("ProductVersion"))),
        std::optional<QString>(QStringLiteral("3.2704")));
}

void TestVersionInfoBlock::testTextStopsAtEndOfData()
{
    const QByteArray data = standardBlock();
    const int value = data.indexOf(utf16(QStringLiteral("Brenmar")));
    // Cut after "Bren": the block claims more, the data has no more.
    const VersionInfoBlock block(data.left(value + 8));
    // value + 8 keeps four characters (8 bytes), so CompanyName yields "Bren". ProductVersion
    // starts beyond the cut and is absent.
    QCOMPARE(block.text(path(QStringLiteral("CompanyName"))), std::optional<QString>(QStringLiteral("Bren")));
    QVERIFY(!block.text(path(QStringLiteral("ProductVersion"))));
}

void TestVersionInfoBlock::testFindsFirstStringTableByScanning()
{
    VersionInfoWriter writer;
    writer.addString(QStringLiteral("000004E4"), QStringLiteral("ProductName"), QStringLiteral("Tavora"));
    writer.addString(QStringLiteral("040704b0"), QStringLiteral("ProductName"), QStringLiteral("Tavora"));
    // The first table in block order wins, and its name keeps the case it was written with;
    // "000004E4" was added before "040704b0".
    QCOMPARE(VersionInfoBlock(writer.toBlock()).firstStringTableName(), QStringLiteral("000004E4"));
    QCOMPARE(VersionInfoBlock(standardBlock()).firstStringTableName(), kTable);
    // A default-constructed block has no data and yields an empty name.
    QCOMPARE(VersionInfoBlock().firstStringTableName(), QString());
}

void TestVersionInfoBlock::testScanRejectsMalformedTableName()
{
    VersionInfoWriter writer;
    writer.addString(QStringLiteral("0409-4b0"), QStringLiteral("ProductName"), QStringLiteral("Tavora"));
    // An eight-character name containing a non-hex character is rejected.
    QCOMPARE(VersionInfoBlock(writer.toBlock()).firstStringTableName(), QString());

    writer = VersionInfoWriter();
    writer.addString(QStringLiteral("0409"), QStringLiteral("ProductName"), QStringLiteral("Tavora"));
    // A name of only four characters is rejected as well.
    QCOMPARE(VersionInfoBlock(writer.toBlock()).firstStringTableName(), QString());

    // The key at the very end of the data, with no table after it.
    const QByteArray data = standardBlock();
    const int key = data.indexOf(utf16(QStringLiteral("StringFileInfo")));
    // "StringFileInfo" is 14 characters (28 bytes) plus a 2-byte terminator, so the cut ends right
    // after the key's terminator.
    QCOMPARE(VersionInfoBlock(data.left(key + 30)).firstStringTableName(), QString());
}

void TestVersionInfoBlock::testZeroLengthChildEndsTheWalk()
{
    QByteArray data = standardBlock();
    const int key = data.indexOf(utf16(QStringLiteral("StringFileInfo")));
    // The header starts three words before the key, so key - 6 is the length word of the
    // StringFileInfo entry. A zero length would never advance the walk, so it must end it.
    setWord(data, key - 6, 0);
    const VersionInfoBlock block(data);
    QVERIFY(!block.text(path(QStringLiteral("CompanyName"))));
    // The root's own value does not come from its children, so it is still found.
    QVERIFY(block.value(QStringLiteral("\\")));
}

void TestVersionInfoBlock::testTruncatedBlocksAreReadSafely()
{
    const QByteArray data = standardBlock();
    // Every prefix, from empty to the whole block inclusive.
    for (int length = 0; length <= data.size(); ++length) {
        // A copy of exactly this length, so the sanitizer sees any read past it.
        queryEverything(VersionInfoBlock(QByteArray(data.constData(), length)));
    }
    // Five bytes cannot hold even the root's three header words, so not even the fixed info is
    // returned.
    QVERIFY(!VersionInfoBlock(data.left(5)).value(QStringLiteral("\\")));
}

void TestVersionInfoBlock::testCorruptedBlocksAreReadSafely()
{
    const QByteArray data = standardBlock();
    for (int offset = 0; offset < data.size(); ++offset) {
        // Writing 0x00, 0x01, 0x7F and 0xFF at each offset yields zero, tiny and large lengths,
        // and corrupt characters wherever the byte lands.
        for (const char byte : {'\x00', '\x01', '\x7F', '\xFF'}) {
            // A fresh exact-size copy per pass, so each pass differs from the original block in
            // one byte only.
            QByteArray corrupted(data.constData(), data.size());
            corrupted[offset] = byte;
            queryEverything(VersionInfoBlock(corrupted));
        }
    }
    // The untouched block still reads, so the loop above did not pass merely because nothing could
    // be read.
    QVERIFY(VersionInfoBlock(data).text(path(QStringLiteral("CompanyName"))));
}

// No application object is created, since these tests work only on in-memory bytes.
QTEST_APPLESS_MAIN(TestVersionInfoBlock)
#include "TestVersionInfoBlock.moc"
