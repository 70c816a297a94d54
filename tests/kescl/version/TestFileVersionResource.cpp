// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QFile>
#include <QtTest>

#include "kescl/version/ElfSectionReader.h"
#include "kescl/version/FileVersionResource.h"
#include "kescl/version/PeVersionResourceReader.h"
#include "kescl/version/VersionBlockFiles.h"
#include "kescl/version/VersionInfoWriter.h"

namespace
{

using Container = VersionBlockFiles::Container;

// Each call builds the block anew. The tests compare a read block against a second call, so the
// writer must produce the same bytes every time.
QByteArray sampleBlock()
{
    VersionInfoWriter writer;
    writer.setFixedInfo({0, 1, 0, 29}, {0, 1, 0, 29}, VersionInfoWriter::FileType::Application);
    writer.addTranslation(0x0409, 1200);
    writer.addString(QStringLiteral("040904b0"), QStringLiteral("ProductVersion"), QStringLiteral("0.1.0.29"));
    return writer.toBlock();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Picks the reader for the container. The truncation and corruption loops can then feed bytes to
// the readers directly, with no file in between.
std::optional<QByteArray> readImage(Container container, const QByteArray& image)
{
    return container == Container::Pe ? PeVersionResourceReader::read(image)
                                      : ElfSectionReader::read(image, FileVersionResource::elfSectionName());
}

} // namespace

class TestFileVersionResource : public QObject
{
    Q_OBJECT

private slots:
    void testReadsBlock_data();
    void testReadsBlock();
    void testReadsBuiltDeliverable();
    void testFilesWithoutBlock_data();
    void testFilesWithoutBlock();
    void testTruncatedImages_data();
    void testTruncatedImages();
    void testCorruptedImages_data();
    void testCorruptedImages();

private:
    void addContainerRows();
    Container rowContainer();
    /** A new file of the current row's container and format, holding the sample block. */
    QString rowImagePath();

    VersionBlockFiles m_files;
    int m_serial = 0;
};

// One PE row and four ELF rows that differ in word size and byte order; elfFormat stays empty for
// the PE row.
void TestFileVersionResource::addContainerRows()
{
    QTest::addColumn<int>("container");
    QTest::addColumn<QString>("elfFormat");
    QTest::addRow("pe32+") << static_cast<int>(Container::Pe) << QString();
    for (const char* format : {"elf64-x86-64", "elf32-i386", "elf64-big", "elf32-big"}) {
        QTest::addRow("%s", format) << static_cast<int>(Container::Elf) << QString::fromLatin1(format);
    }
}

// QFETCH works here only because this helper is called from within a test function while its data
// row is current.
Container TestFileVersionResource::rowContainer()
{
    QFETCH(int, container);
    return static_cast<Container>(container);
}

QString TestFileVersionResource::rowImagePath()
{
    QFETCH(QString, elfFormat);
    // The counter gives each image a new name, so images made in one run do not overwrite one
    // another.
    return m_files.make(rowContainer(), sampleBlock(), QStringLiteral("image%1").arg(++m_serial), elfFormat);
}

void TestFileVersionResource::testReadsBlock_data()
{
    addContainerRows();
}

void TestFileVersionResource::testReadsBlock()
{
    // Rows whose build tool is absent are skipped, with the helper's message as the reason.
    const QString missing = VersionBlockFiles::missingTool(rowContainer());
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    const QString path = rowImagePath();
    QVERIFY(!path.isEmpty());
    QCOMPARE(FileVersionResource::read(path), std::optional<QByteArray>(sampleBlock()));
}

void TestFileVersionResource::testReadsBuiltDeliverable()
{
    // Linked by the build and given its block by tav_add_version_block().
    const std::optional<QByteArray> block = FileVersionResource::read(QStringLiteral(TAV_SAMPLE_LIBRARY));
    QVERIFY(block);
    // The 12 bytes are 3.2704 with a zero byte after each character, as UTF-16 little endian
    // stores the text.
    QVERIFY(block->contains(QByteArray("3\0.\0"
                                       "2\0"
                                       "7\0"
                                       "0\0"
                                       "4\0",
        12)));
}

void TestFileVersionResource::testFilesWithoutBlock_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("missing") << m_files.dir() + QStringLiteral("/missing");
    // The test program carries no version section, so reading it must give no value.
    QTest::addRow("program without section") << QCoreApplication::applicationFilePath();
    QTest::addRow("folder") << m_files.dir();
}

void TestFileVersionResource::testFilesWithoutBlock()
{
    QFETCH(QString, path);
    QVERIFY(!FileVersionResource::read(path));
}

void TestFileVersionResource::testTruncatedImages_data()
{
    addContainerRows();
}

void TestFileVersionResource::testTruncatedImages()
{
    const Container container = rowContainer();
    const QString missing = VersionBlockFiles::missingTool(container);
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    const QByteArray image = contentsOf(rowImagePath());
    QVERIFY(!image.isEmpty());
    int found = 0;
    // Every cut from empty up to one byte short is tried. A cut may read as nothing, but whatever
    // it yields must be exactly the block.
    for (int length = 0; length < image.size(); ++length) {
        // An exact-size copy, so the sanitizer sees any read past the end.
        const std::optional<QByteArray> block = readImage(container, QByteArray(image.constData(), length));
        if (block) {
            QCOMPARE(*block, sampleBlock());
            ++found;
        }
    }
    // Only cuts behind the block leave it readable, and the whole image reads.
    QVERIFY(found < image.size());
    QVERIFY(readImage(container, image));
}

void TestFileVersionResource::testCorruptedImages_data()
{
    addContainerRows();
}

void TestFileVersionResource::testCorruptedImages()
{
    const Container container = rowContainer();
    const QString missing = VersionBlockFiles::missingTool(container);
    if (!missing.isEmpty()) {
        QSKIP(qPrintable(missing));
    }
    const QByteArray image = contentsOf(rowImagePath());
    QVERIFY(!image.isEmpty());
    for (int offset = 0; offset < image.size(); ++offset) {
        for (const char byte : {'\x00', '\x7F', '\x80', '\xFF'}) {
            // A fresh copy per trial, so each read sees exactly one changed byte and the image
            // itself stays intact.
            QByteArray corrupted(image.constData(), image.size());
            corrupted[offset] = byte;
            // The result is ignored, since any answer is allowed. The reader must just not crash
            // or read out of bounds for any of the four values at any offset.
            readImage(container, corrupted);
        }
    }
    // The untouched image must still read after all the trials.
    QVERIFY(readImage(container, image));
}

QTEST_APPLESS_MAIN(TestFileVersionResource)
#include "TestFileVersionResource.moc"
