// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Writes the version block that the build puts into every deliverable.

#include <cstdio>
#include <optional>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include "kescl/version/AppVersion.h"
#include "kescl/version/VersionInfoWriter.h"

namespace
{

// The key of the string table that all eight texts are added under.
const QString kStringTable = QStringLiteral("040904b0");
constexpr std::uint16_t kUsEnglish = 0x0409;
constexpr std::uint16_t kUnicodeCodePage = 1200;

// Prints to standard error with a "verblock:" prefix and returns 1, which main passes on as its
// exit status.
int fail(const QString& message)
{
    std::fprintf(stderr, "verblock: %s\n", qPrintable(message));
    return 1;
}

// The fixed part holds four 16-bit numbers; a text that does not fit is a mistake in the build.
std::optional<VersionInfoWriter::Words> wordsOf(const QString& text)
{
    // A text of three numbers fills the first three words and leaves the fourth 0, since words
    // starts value-initialised; five numbers, or a number above 0xFFFF, gives nullopt.
    AppVersion version;
    if (!version.fromString(text.toStdString()) || version.size() > 4) {
        return std::nullopt;
    }
    VersionInfoWriter::Words words {};
    for (std::size_t i = 0; i < version.size(); ++i) {
        // Checked before the cast, which would keep only the low 16 bits: 65536 would silently
        // become 0.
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
    // --output takes a value; --library is a flag with none.
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("File to write."), QStringLiteral("file"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("The file is a library."));
    parser.addOptions({output, library});
    // Every other option is one text of the block, under the name the block gives it.
    const std::pair<const char*, QString> texts[] = {
        {"file-version", QStringLiteral("FileVersion")},
        {"product-version", QStringLiteral("ProductVersion")},
        {"product-name", QStringLiteral("ProductName")},
        {"company", QStringLiteral("CompanyName")},
        {"description", QStringLiteral("FileDescription")},
        {"internal-name", QStringLiteral("InternalName")},
        {"original-filename", QStringLiteral("OriginalFilename")},
        {"copyright", QStringLiteral("LegalCopyright")},
    };
    // Each text option takes one value, and its help shows the name the text gets in the block.
    for (const auto& [option, name] : texts) {
        parser.addOption(QCommandLineOption(QLatin1String(option), name, QStringLiteral("text")));
    }
    parser.process(app);

    // Only these two are required: an unset text reads as an empty value, and the product version
    // falls back to the file version.
    if (!parser.isSet(output) || !parser.isSet(QStringLiteral("file-version"))) {
        return fail(QStringLiteral("--output and --file-version are required"));
    }
    const QString fileVersionText = parser.value(QStringLiteral("file-version"));
    const QString productVersionText = parser.isSet(QStringLiteral("product-version"))
        ? parser.value(QStringLiteral("product-version"))
        : fileVersionText;
    // Both versions are checked before anything is written, so a bad text leaves an existing
    // output file untouched.
    const std::optional<VersionInfoWriter::Words> fileWords = wordsOf(fileVersionText);
    const std::optional<VersionInfoWriter::Words> productWords = wordsOf(productVersionText);
    if (!fileWords || !productWords) {
        return fail(QStringLiteral("a version needs one to four numbers from 0 to 65535: \"%1\", \"%2\"")
                        .arg(fileVersionText, productVersionText));
    }

    VersionInfoWriter writer;
    writer.setFixedInfo(*fileWords, *productWords,
        parser.isSet(library) ? VersionInfoWriter::FileType::Library : VersionInfoWriter::FileType::Application);
    writer.addTranslation(kUsEnglish, kUnicodeCodePage);
    for (const auto& [option, name] : texts) {
        // ProductVersion comes from productVersionText, not its option, so it repeats the file
        // version when --product-version is absent; the other texts are added even when unset, as
        // empty strings.
        const QString value
            = name == QLatin1String("ProductVersion") ? productVersionText : parser.value(QLatin1String(option));
        writer.addString(kStringTable, name, value);
    }
    const QByteArray block = writer.toBlock();

    // An empty block is the writer's only sign that the texts did not fit.
    if (block.isEmpty()) {
        return fail(QStringLiteral("the texts do not fit into a version block"));
    }

    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed run
    // keeps the previous file.
    QSaveFile file(parser.value(output));
    // A write shorter than the block counts as failure too; returning without commit discards the
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(block) != block.size() || !file.commit()) {
        return fail(QStringLiteral("cannot write %1: %2").arg(parser.value(output), file.errorString()));
    }
    return 0;
}
