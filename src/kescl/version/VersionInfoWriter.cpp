// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/VersionInfoWriter.h"

#include <algorithm>

namespace
{

constexpr std::uint16_t kBinaryType = 0;
constexpr std::uint16_t kTextType = 1;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedInfoStructVersion = 0x00010000;
constexpr std::uint32_t kFileFlagsMask = 0x3F;
constexpr std::uint32_t kFileOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kFileTypeApplication = 1;
constexpr std::uint32_t kFileTypeLibrary = 2;

void appendWord(QByteArray& out, std::uint16_t word)
{
    // Words are written little-endian, low byte first.
    out.append(static_cast<char>(word & 0xFF));
    out.append(static_cast<char>(word >> 8));
}

void appendDword(QByteArray& out, std::uint32_t dword)
{
    appendWord(out, static_cast<std::uint16_t>(dword & 0xFFFF));
    appendWord(out, static_cast<std::uint16_t>(dword >> 16));
}

void appendText(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        appendWord(out, c.unicode());
    }
    // Each QChar is written as one 16-bit unit, and a zero unit ends the text.
    appendWord(out, 0);
}

void padToDword(QByteArray& out)
{
    while (out.size() % 4 != 0) {
        out.append('\0');
    }
}

void setWord(QByteArray& out, int offset, int word)
{
    out[offset] = static_cast<char>(word & 0xFF);
    out[offset + 1] = static_cast<char>((word >> 8) & 0xFF);
}

// Every block starts on a 4-byte boundary of the whole, so padding inside a block can be counted
// from the block's own start.
QByteArray block(const QString& key, std::uint16_t type, const QByteArray& value, int valueLength,
    const std::vector<QByteArray>& children = {})
{
    QByteArray out;
    // The length is written as 0 here and patched by setWord once the whole block, children
    // included, is known.
    appendWord(out, 0);
    // valueLength is in the caller's unit: UTF-16 units for text strings, bytes for binary values.
    appendWord(out, static_cast<std::uint16_t>(valueLength));
    appendWord(out, type);
    appendText(out, key);
    // Padding after the key puts the value on a 4-byte boundary, which is where VersionInfoBlock
    // looks for it.
    padToDword(out);
    out.append(value);
    for (const QByteArray& child : children) {
        if (child.isEmpty()) {
            // A child comes back empty only when it was too long, since every written block holds
            // at least its 6-byte header; the parent then fails as well, and so does the whole
            // block.
            return {};
        }
        padToDword(out);
        out.append(child);
    }
    // Lengths are 16-bit: a block that does not fit cannot be written at all.
    if (out.size() > 0xFFFF) {
        return {};
    }
    // The length covers the block up to its last byte, with no padding after the last child.
    setWord(out, 0, out.size());
    return out;
}

std::uint32_t highLow(std::uint16_t high, std::uint16_t low)
{
    return (static_cast<std::uint32_t>(high) << 16) | low;
}

} // namespace

void VersionInfoWriter::setFixedInfo(const Words& fileVersion, const Words& productVersion, FileType type)
{
    m_hasFixedInfo = true;
    m_fileVersion = fileVersion;
    m_productVersion = productVersion;
    m_fileType = type;
}

void VersionInfoWriter::addTranslation(std::uint16_t language, std::uint16_t codePage)
{
    // The code page goes in the high word and the language in the low, so language 0x0409 with
    // code page 0x04B0 is written as bytes 09 04 B0 04, the order in which translationsOf reads
    // them back.
    m_translations.push_back(highLow(codePage, language));
}

void VersionInfoWriter::addString(const QString& table, const QString& name, const QString& value)
{
    auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) { return t.name == table; });
    // Tables keep the order of their first string; a repeated string name is added again, not
    // replaced.
    if (it == m_tables.end()) {
        m_tables.push_back(Table {table, {}});
        it = m_tables.end() - 1;
    }
    it->strings.emplace_back(name, value);
}

QByteArray VersionInfoWriter::toBlock() const
{
    QByteArray fixed;
    // Each version packs two words per dword, the first word high: 11.0.9600.16428 gives
    // 0x000B0000 and 0x2580402C.
    if (m_hasFixedInfo) {
        // Thirteen dwords make the 52-byte fixed information: signature, structure version, file
        // and product versions, flags mask, zero flags, operating system, file type, zero subtype
        // and a zero date.
        for (const std::uint32_t dword :
            {kFixedInfoSignature, kFixedInfoStructVersion, highLow(m_fileVersion[0], m_fileVersion[1]),
                highLow(m_fileVersion[2], m_fileVersion[3]), highLow(m_productVersion[0], m_productVersion[1]),
                highLow(m_productVersion[2], m_productVersion[3]), kFileFlagsMask, 0U, kFileOsNtWindows32,
                m_fileType == FileType::Application ? kFileTypeApplication : kFileTypeLibrary, 0U, 0U, 0U}) {
            appendDword(fixed, dword);
        }
    }

    std::vector<QByteArray> sections;
    if (!m_tables.empty()) {
        std::vector<QByteArray> tables;
        for (const Table& table : m_tables) {
            std::vector<QByteArray> strings;
            for (const auto& [name, text] : table.strings) {
                QByteArray value;
                appendText(value, text);
                // A string's value length counts UTF-16 units including the terminator, so "1.0"
                // gives 4.
                strings.push_back(block(name, kTextType, value, text.size() + 1));
            }
            tables.push_back(block(table.name, kTextType, {}, 0, strings));
        }
        // String tables come before the translation list, and either section is left out when it
        // has no entries.
        sections.push_back(block(QStringLiteral("StringFileInfo"), kTextType, {}, 0, tables));
    }
    if (!m_translations.empty()) {
        QByteArray list;
        for (const std::uint32_t translation : m_translations) {
            appendDword(list, translation);
        }
        const QByteArray var = block(QStringLiteral("Translation"), kBinaryType, list, list.size());
        sections.push_back(block(QStringLiteral("VarFileInfo"), kTextType, {}, 0, {var}));
    }
    // The root holds the fixed information as a binary value, which is 52 bytes long, or absent
    // when setFixedInfo was not called.
    return block(QStringLiteral("VS_VERSION_INFO"), kBinaryType, fixed, fixed.size(), sections);
}
