// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/WinBinaryFileVersionInfo.h"

#include <array>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationValues.h"
#include "kescl/version/BoundedBytes.h"
#include "kescl/version/FileVersionResource.h"
#include "kescl/version/VersionInfoBlock.h"

namespace
{

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr int kFixedInfoSize = 52;
constexpr std::uint16_t kEnglishPrimaryLanguage = 9;
constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint16_t kUsEnglish = 1033;

AppVersion versionOfWords(std::uint32_t mostSignificant, std::uint32_t leastSignificant)
{
    AppVersion version;
    for (const std::uint32_t word :
        {mostSignificant >> 16, mostSignificant & 0xFFFF, leastSignificant >> 16, leastSignificant & 0xFFFF}) {
        // Every part records no leading zeros, since the words are plain numbers.
        version.push_back(AppVersionPart {word, 0});
    }
    // Trailing zero parts are dropped, but never below two parts: words 11, 0, 0, 0 give 11.0, and
    // 11, 0, 9600, 0 give 11.0.9600.
    while (version.size() > 2 && version.back().value == 0) {
        version.pop_back();
    }
    return version;
}

// Resource texts are shown and logged; control characters other than tab and line breaks only
// ever come from broken or hostile files.
std::string cleanedUtf8(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        // Code units below 32 are dropped except tab, line feed and carriage return; every other
        // character is kept unchanged.
        if (c.unicode() >= 32 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            cleaned.append(c);
        }
    }
    return cleaned.toUtf8().toStdString();
}

// "11, 0, 9600, 16428" is how resource compilers write a version; the rest of the program wants
// "11.0.9600.16428".
std::string normalisedVersionText(const std::string& text)
{
    std::string result;
    bool afterDot = false;
    for (const char c : text) {
        // Spaces directly after a separator are dropped, and commas become dots. Because afterDot
        // stays set while skipping, a run of several spaces is skipped too. Spaces elsewhere stay.
        if (afterDot && c == ' ') {
            continue;
        }
        afterDot = c == '.' || c == ',';
        result += afterDot ? '.' : c;
    }
    return result;
}

/** Translation pairs as (language, code page). */
std::vector<std::pair<std::uint16_t, std::uint16_t>> translationsOf(const QByteArray& list)
{
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    BoundedBytes bytes(list);
    // Only whole 4-byte entries are read; a trailing partial entry is ignored, and an empty list
    // gives no pairs.
    for (std::uint64_t offset = 0; bytes.contains(offset, 4); offset += 4) {
        // Each entry holds the language and then the code page, read in the reader's default
        // little-endian order.
        pairs.emplace_back(bytes.u16(offset), bytes.u16(offset + 2));
    }
    return pairs;
}

} // namespace

WinBinaryFileVersionInfo::WinBinaryFileVersionInfo() = default;

WinBinaryFileVersionInfo::WinBinaryFileVersionInfo(const std::wstring& path)
{
    load(path);
}

WinBinaryFileVersionInfo::~WinBinaryFileVersionInfo() = default;

bool WinBinaryFileVersionInfo::load(const std::wstring& path)
{
    // Clearing first means a failed load leaves every field empty, not holding the values of a
    // previous file.
    clear();
    const std::optional<QByteArray> data = FileVersionResource::read(QString::fromStdWString(path));
    if (!data || data->isEmpty()) {
        return false;
    }
    const VersionInfoBlock block(*data);
    // Both parts are read even when the first fails, and either one is enough for success.
    const bool hasFixedInfo = readFixedInfo(block);
    const bool hasStrings = readStrings(block);
    // The product version string falls back to the numeric fixed version when the string table
    // gave none; otherwise its separators are normalised, so "11, 0, 9600, 16428" becomes
    // "11.0.9600.16428".
    productVersion = productVersion.empty() ? numericProductVersion.toString() : normalisedVersionText(productVersion);
    return hasFixedInfo || hasStrings;
}

std::string WinBinaryFileVersionInfo::productVersionString() const
{
    return productVersion;
}

std::wstring WinBinaryFileVersionInfo::rawProductVersionString() const
{
    return m_rawProductVersion;
}

bool WinBinaryFileVersionInfo::serialize(kesSerializationIoStream& stream, unsigned int /*flags*/)
{
    // The numeric versions go through the stream as digit strings; when stream.reader() is true,
    // those strings are parsed back into the numeric versions below.
    std::string productDigits = numericProductVersion.toString();
    std::string fileDigits = numericFileVersion.toString();
    const std::pair<const char*, std::string*> fields[] = {
        {"ProductName", &productName},
        {"ProductVersion", &productVersion},
        {"ProductVersionDigit", &productDigits},
        {"FileVersion", &fileVersion},
        {"FileVersionDigit", &fileDigits},
        {"FileDescription", &fileDescription},
        {"InternalName", &internalName},
        {"LegalCopyright", &legalCopyright},
        {"OriginalFilename", &originalFilename},
        {"CompanyName", &companyName},
        {"SpecialBuild", &specialBuild},
    };
    for (const auto& [key, field] : fields) {
        // The first field that fails stops serialization, and the later fields are left as they
        // were.
        if (!serializeStringValue(stream, key, *field)) {
            return false;
        }
    }
    if (stream.reader()) {
        numericProductVersion.fromString(productDigits);
        numericFileVersion.fromString(fileDigits);
    }
    return true;
}

void WinBinaryFileVersionInfo::clear()
{
    for (std::string* text : {&companyName, &fileDescription, &fileVersion, &internalName, &legalCopyright,
             &originalFilename, &productName, &productVersion, &specialBuild}) {
        text->clear();
    }
    numericProductVersion = AppVersion();
    numericFileVersion = AppVersion();
    m_rawProductVersion.clear();
}

bool WinBinaryFileVersionInfo::readFixedInfo(const VersionInfoBlock& block)
{
    // The path "\\" names the root block, whose value is the fixed information.
    const std::optional<QByteArray> fixed = block.value(QStringLiteral("\\"));
    // 52 bytes is 13 dwords; the file version words are at 8 and 12, and the product version words
    // at 16 and 20.
    if (!fixed || fixed->size() < kFixedInfoSize) {
        return false;
    }
    BoundedBytes bytes(*fixed);
    if (bytes.u32(0) != kFixedInfoSignature) {
        return false;
    }
    numericFileVersion = versionOfWords(bytes.u32(8), bytes.u32(12));
    numericProductVersion = versionOfWords(bytes.u32(16), bytes.u32(20));
    return true;
}

bool WinBinaryFileVersionInfo::readStrings(const VersionInfoBlock& block)
{
    const auto translations
        = translationsOf(block.value(QStringLiteral("\\VarFileInfo\\Translation")).value_or(QByteArray()));
    std::optional<std::pair<std::uint16_t, std::uint16_t>> chosen;
    QString rawTableName;
    // The first translation whose primary language (its low 10 bits) is English wins, otherwise
    // the first listed, so 0x0809 is chosen over an earlier 0x0407.
    if (!translations.empty()) {
        chosen = translations.front();
        for (const auto& pair : translations) {
            if ((pair.first & kPrimaryLanguageMask) == kEnglishPrimaryLanguage) {
                chosen = pair;
                break;
            }
        }
    } else {
        // Without a translation list, the table name is taken from the raw bytes and used as
        // written.
        rawTableName = block.firstStringTableName();
        if (rawTableName.isEmpty()) {
            return false;
        }
    }

    const auto tablePath = [&]() {
        if (!chosen) {
            return QStringLiteral("\\StringFileInfo\\%1\\").arg(rawTableName);
        }
        // The language and the code page each become four lowercase hex digits, so (0x0409,
        // 0x04B0) gives "\\StringFileInfo\\040904b0\\".
        return QStringLiteral("\\StringFileInfo\\%1%2\\")
            .arg(chosen->first, 4, 16, QLatin1Char('0'))
            .arg(chosen->second, 4, 16, QLatin1Char('0'));
    };
    const auto lookUp = [&](const QString& name) {
        std::optional<QString> text = block.text(tablePath() + name);
        // Files that list only the neutral language often keep their strings in a US English table.
        if (!text && chosen && chosen->first == 0) {
            // The change to chosen stays for all later names, so once the neutral table misses,
            // every following lookup goes straight to the US English table.
            chosen->first = kUsEnglish;
            text = block.text(tablePath() + name);
        }
        return text;
    };

    const std::array<std::pair<const char*, std::string*>, 9> names {{
        {"ProductVersion", &productVersion},
        {"ProductName", &productName},
        {"FileDescription", &fileDescription},
        {"CompanyName", &companyName},
        {"FileVersion", &fileVersion},
        {"InternalName", &internalName},
        {"LegalCopyright", &legalCopyright},
        {"OriginalFilename", &originalFilename},
        {"SpecialBuild", &specialBuild},
    }};
    bool found = false;
    for (const auto& [name, field] : names) {
        if (const std::optional<QString> text = lookUp(QLatin1String(name))) {
            if (field == &productVersion) {
                // The raw product version keeps the text as found, before control characters are
                // removed and before any normalising.
                m_rawProductVersion = text->toStdWString();
            }
            *field = cleanedUtf8(*text);
            found = true;
        }
    }
    // True when at least one of the nine strings was found, even if the others are missing.
    return found;
}
