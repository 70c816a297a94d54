// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Writes the version block that the build puts into every deliverable.

#include <cstdio>
#include <optional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include "kescl/AppVersion.h"
#include "kescl/VersionInfoBlock.h"
#include "kescl/VersionInfoWriter.h"

namespace
{

// Key of the string table every text goes into; the same key builds the path that reads
// ProductVersion back below.
const QString stringTable = QStringLiteral("040904b0");
// Both go to addTranslation as the block's one language and code page pair.
constexpr std::uint16_t usEnglish = 0x0409;
constexpr std::uint16_t unicodeCodePage = 1200;

int fail(const QString& message)
{
    // Returns 1 so that main can end with return fail(...); the message goes to stderr with the
    // tool's name in front.
    std::fprintf(stderr, "verblock: %s\n", qPrintable(message));
    return 1;
}

// The fixed part holds four 16-bit numbers; a text that does not fit is a mistake in the build.
std::optional<VersionInfoWriter::Words> wordsOf(const QString& text)
{
    AppVersion version;
    // fromString takes free text, so a "v", a leading date or a trailing suffix passes, and the
    // suffix plays no part in the numbers. Trailing zero parts are trimmed first, so "1.2.0.0.0"
    // fits while "1.2.3.4.5" does not.
    if (!version.fromString(text.toStdString()) || version.size() > 4) {
        return std::nullopt;
    }
    // Value-initialised, so missing parts stay 0: "2.5" gives 2, 5, 0, 0.
    VersionInfoWriter::Words words {};
    for (std::size_t i = 0; i < version.size(); ++i) {
        // value is 64-bit and the cast below would cut it, so "1.70000" is refused rather than
        // becoming a wrong number.
        if (version[i].value > 0xFFFF) {
            return std::nullopt;
        }
        words[i] = static_cast<std::uint16_t>(version[i].value);
    }
    return words;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a VS_VERSIONINFO block."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("File to write."), QStringLiteral("file"));
    const QCommandLineOption fileVersion(
        QStringLiteral("file-version"), QStringLiteral("File version."), QStringLiteral("version"));
    const QCommandLineOption productVersion(QStringLiteral("product-version"),
        QStringLiteral("Product version text; the file version when absent."), QStringLiteral("text"));
    const QCommandLineOption productName(
        QStringLiteral("product-name"), QStringLiteral("Product name."), QStringLiteral("text"));
    const QCommandLineOption company(
        QStringLiteral("company"), QStringLiteral("Company name."), QStringLiteral("text"));
    const QCommandLineOption description(
        QStringLiteral("description"), QStringLiteral("File description."), QStringLiteral("text"));
    const QCommandLineOption internalName(
        QStringLiteral("internal-name"), QStringLiteral("Internal name."), QStringLiteral("text"));
    const QCommandLineOption originalFilename(QStringLiteral("original-filename"),
        QStringLiteral("Name of the file the block goes into."), QStringLiteral("text"));
    const QCommandLineOption copyright(
        QStringLiteral("copyright"), QStringLiteral("Legal copyright."), QStringLiteral("text"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("The file is a library."));
    parser.addOptions({output, fileVersion, productVersion, productName, company, description, internalName,
        originalFilename, copyright, library});
    // process handles --help and unknown options itself and ends the program on them.
    parser.process(app);

    // Only these two are required; a text option left out gives an empty entry in the string
    // table.
    if (!parser.isSet(output) || !parser.isSet(fileVersion)) {
        return fail(QStringLiteral("--output and --file-version are required"));
    }
    const QString fileVersionText = parser.value(fileVersion);
    const QString productVersionText = parser.isSet(productVersion) ? parser.value(productVersion) : fileVersionText;
    const std::optional<VersionInfoWriter::Words> fileWords = wordsOf(fileVersionText);
    const std::optional<VersionInfoWriter::Words> productWords = wordsOf(productVersionText);
    // Both are checked even when the product version is a copy of the file version, and the
    // message shows both texts.
    if (!fileWords || !productWords) {
        return fail(QStringLiteral("a version needs one to four numbers from 0 to 65535: \"%1\", \"%2\"")
                        .arg(fileVersionText, productVersionText));
    }

    VersionInfoWriter writer;
    // --library chooses the library file type; without it the block marks an application.
    writer.setFixedInfo(*fileWords, *productWords,
        parser.isSet(library) ? VersionInfoWriter::FileType::Library : VersionInfoWriter::FileType::Application);
    writer.addTranslation(usEnglish, unicodeCodePage);
    // All eight entries are added, empty or not, in this order.
    const std::pair<QString, QString> strings[] = {
        {QStringLiteral("CompanyName"), parser.value(company)},
        {QStringLiteral("FileDescription"), parser.value(description)},
        {QStringLiteral("FileVersion"), fileVersionText},
        {QStringLiteral("InternalName"), parser.value(internalName)},
        {QStringLiteral("LegalCopyright"), parser.value(copyright)},
        {QStringLiteral("OriginalFilename"), parser.value(originalFilename)},
        {QStringLiteral("ProductName"), parser.value(productName)},
        {QStringLiteral("ProductVersion"), productVersionText},
    };
    for (const auto& [name, value] : strings) {
        writer.addString(stringTable, name, value);
    }
    const QByteArray block = writer.toBlock();

    // Block lengths are 16-bit; texts too long for that must fail the build, not a later reader.
    const QString written = VersionInfoBlock(block)
                                .text(QStringLiteral("\\StringFileInfo\\%1\\ProductVersion").arg(stringTable))
                                .value_or(QString());
    // productVersionText cannot be empty here, as wordsOf refuses empty text. So a value that does
    // not read back, and becomes an empty string, cannot pass as a match.
    if (written != productVersionText) {
        return fail(QStringLiteral("the texts do not fit into a version block"));
    }

    // QSaveFile writes aside and replaces the output only on commit, so a failed write leaves an
    // earlier file as it was.
    QSaveFile file(parser.value(output));
    if (!file.open(QIODevice::WriteOnly) || file.write(block) != block.size() || !file.commit()) {
        return fail(QStringLiteral("cannot write %1: %2").arg(parser.value(output), file.errorString()));
    }
    return 0;
}
