// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "kescl/version/AppVersion.h"
#include "kescl/version/VersionInfoBlock.h"

namespace
{

// exitCode stays -1 when the tool crashed or did not finish in 30 seconds, and block stays empty
// when no output file was written.
struct Outcome
{
    int exitCode = -1;
    QByteArray errors;
    QByteArray block;
};

// Runs the verblock program, whose path is fixed at build time, then collects its standard error
// and the output file whatever the exit.
Outcome runTool(const QStringList& arguments, const QString& output)
{
    QProcess process;
    process.start(QStringLiteral(TAV_VERBLOCK), arguments);
    Outcome outcome;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit) {
        outcome.exitCode = process.exitCode();
    }
    outcome.errors = process.readAllStandardError();
    QFile file(output);
    if (file.open(QIODevice::ReadOnly)) {
        outcome.block = file.readAll();
    }
    return outcome;
}

QString text(const QByteArray& block, const char* name)
{
    return VersionInfoBlock(block)
        .text(QStringLiteral("\\StringFileInfo\\040904b0\\") + QLatin1String(name))
        .value_or(QStringLiteral("<none>"));
}

} // namespace

class TestVerblock : public QObject
{
    Q_OBJECT

private slots:
    void testWritesBlock();
    void testRefusesBadInput_data();
    void testRefusesBadInput();
};

void TestVerblock::testWritesBlock()
{
    const QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("libcef.versioninfo"));
    const Outcome outcome
        = runTool({QStringLiteral("--output"), output, QStringLiteral("--file-version"), QStringLiteral("0.1.0.29"),
                      QStringLiteral("--product-version"), QStringLiteral("3.2704.1434.gec3e9ed"),
                      QStringLiteral("--product-name"), QStringLiteral("Tavora"), QStringLiteral("--company"),
                      QStringLiteral("Brenmark Ltd."), QStringLiteral("--library")},
            output);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(text(outcome.block, "ProductVersion"), QStringLiteral("3.2704.1434.gec3e9ed"));
    QCOMPARE(text(outcome.block, "FileVersion"), QStringLiteral("0.1.0.29"));
    QCOMPARE(text(outcome.block, "CompanyName"), QStringLiteral("Brenmark Ltd."));
    QCOMPARE(text(outcome.block, "ProductName"), QStringLiteral("Tavora"));
    // The four bytes are the language 0x0409 and code page 0x04b0, each stored as a little-endian
    // 16-bit word.
    QCOMPARE(VersionInfoBlock(outcome.block).value(QStringLiteral("\\VarFileInfo\\Translation")),
        std::optional<QByteArray>(QByteArray::fromHex("0904b004")));
    // The root value is the fixed file info: product version at offsets 16 and 20, file type at
    // offset 36.
    const QByteArray fixed = VersionInfoBlock(outcome.block).value(QStringLiteral("\\")).value_or(QByteArray());
    // Product version words 3.2704 and 1434.0; file type 2, a library.
    QCOMPARE(fixed.mid(16, 8).toHex(), QByteArray("900a03000000 9a05").replace(' ', ""));
    QCOMPARE(fixed.at(36), '\x02');
}

void TestVerblock::testRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // With only --output given, the missing file version must be named as required.
    QTest::addRow("no file version") << QStringList() << "required";
    // 70000 does not fit in a 16-bit version word.
    QTest::addRow("word too large") << QStringList {QStringLiteral("--file-version"), QStringLiteral("70000.1")}
                                    << "65535";
    // Five numbers are more than the four words a version holds, and the same message is expected.
    QTest::addRow("five numbers") << QStringList {QStringLiteral("--file-version"), QStringLiteral("1.2.3.4.5")}
                                  << "65535";
    // The file version is valid here; the product version with no number in it must still be
    // refused.
    QTest::addRow("no numbers") << QStringList {QStringLiteral("--file-version"), QStringLiteral("0.1"),
        QStringLiteral("--product-version"), QStringLiteral("beta")}
                                << "65535";
    // Lengths in a version block are 16-bit, so 40000 characters, or 80000 bytes as UTF-16, cannot
    // be stored.
    QTest::addRow("texts too long") << QStringList {QStringLiteral("--file-version"), QStringLiteral("0.1"),
        QStringLiteral("--description"), QString(40000, QLatin1Char('x'))}
                                    << "do not fit";
}

// Every refusal must exit with 1, give its reason on standard error, and leave no output file
// behind.
void TestVerblock::testRefusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("block"));
    const Outcome outcome = runTool(QStringList {QStringLiteral("--output"), output} + arguments, output);
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.errors.contains(message.toUtf8()), outcome.errors.constData());
    QVERIFY(!QFile::exists(output));
}

QTEST_GUILESS_MAIN(TestVerblock)
#include "TestVerblock.moc"
