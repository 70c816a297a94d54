// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/ElfSectionReader.h"

#include "kescl/version/BoundedBytes.h"

namespace
{

constexpr char kElfClass32 = 1;
constexpr char kElfClass64 = 2;
constexpr char kElfBigEndian = 2;
constexpr std::uint32_t kSectionWithoutData = 8; // SHT_NOBITS
constexpr std::uint32_t kExtendedIndex = 0xFFFF; // SHN_XINDEX

/** Where the fields this reader needs lie, for one ELF class. */
struct Layout
{
    // Offsets in the file header of the section table position, entry size, entry count and
    // name-table index, then the smallest usable entry size and the offsets of the link, data
    // offset and data size fields within one section header.
    std::uint64_t sectionTableOffset;
    std::uint64_t entrySizeOffset;
    std::uint64_t countOffset;
    std::uint64_t namesIndexOffset;
    std::uint64_t headerSize;
    std::uint64_t linkOffset;
    std::uint64_t dataOffset;
    std::uint64_t dataSizeOffset;
    // Whether addresses and sizes are 8 bytes wide instead of 4.
    bool wide;
};

constexpr Layout kLayout32 {0x20, 0x2E, 0x30, 0x32, 40, 0x18, 0x10, 0x14, false};
constexpr Layout kLayout64 {0x28, 0x3A, 0x3C, 0x3E, 64, 0x28, 0x18, 0x20, true};

std::uint64_t address(BoundedBytes& bytes, const Layout& layout, std::uint64_t offset)
{
    return layout.wide ? bytes.u64(offset) : bytes.u32(offset);
}

} // namespace

bool ElfSectionReader::looksLikeElf(const QByteArray& image)
{
    // The literal is split so that the hex escape stops after 7F instead of absorbing the letters
    // that follow it.
    return image.startsWith("\x7F"
                            "ELF");
}

std::optional<QByteArray> ElfSectionReader::read(const QByteArray& image, const QByteArray& sectionName)
{
    // Six bytes must be present before the class and byte-order bytes at index 4 and 5 can be
    // read.
    if (!looksLikeElf(image) || image.size() < 6) {
        return std::nullopt;
    }
    const char elfClass = image[4];
    if (elfClass != kElfClass32 && elfClass != kElfClass64) {
        return std::nullopt;
    }
    const Layout& layout = elfClass == kElfClass64 ? kLayout64 : kLayout32;
    // Any byte-order value other than 2 is read as little-endian.
    BoundedBytes bytes(
        image, image[5] == kElfBigEndian ? BoundedBytes::Order::BigEndian : BoundedBytes::Order::LittleEndian);

    const std::uint64_t table = address(bytes, layout, layout.sectionTableOffset);
    const std::uint64_t entrySize = bytes.u16(layout.entrySizeOffset);
    std::uint64_t count = bytes.u16(layout.countOffset);
    std::uint64_t namesIndex = bytes.u16(layout.namesIndexOffset);
    // A zero table offset means there are no sections, and an entry smaller than the header would
    // let field reads run into the next entry.
    if (bytes.failed() || table == 0 || entrySize < layout.headerSize) {
        return std::nullopt;
    }
    // Files with very many sections keep the real count and name-table index in section 0.
    if (count == 0) {
        count = address(bytes, layout, table + layout.dataSizeOffset);
    }
    if (namesIndex == kExtendedIndex) {
        namesIndex = bytes.u32(table + layout.linkOffset);
    }
    // Dividing instead of multiplying keeps count * entrySize from overflowing before contains
    // checks the whole table.
    if (bytes.failed() || namesIndex >= count || count > bytes.size() / entrySize
        || !bytes.contains(table, count * entrySize)) {
        return std::nullopt;
    }

    const std::uint64_t namesHeader = table + namesIndex * entrySize;
    const std::uint64_t names = address(bytes, layout, namesHeader + layout.dataOffset);
    const std::uint64_t namesSize = address(bytes, layout, namesHeader + layout.dataSizeOffset);
    if (bytes.failed() || !bytes.contains(names, namesSize)) {
        return std::nullopt;
    }
    // The terminator makes only the whole name match, so ".versioninfo" does not match a longer
    // name that begins with it.
    const QByteArray wanted = sectionName + '\0';
    const auto wantedSize = static_cast<std::uint64_t>(wanted.size());
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t header = table + i * entrySize;
        const std::uint64_t nameOffset = bytes.u32(header);
        // The range is checked against the name table first, so a bad name offset in one entry
        // skips that entry without setting the reader's failure flag for all later checks.
        if (nameOffset >= namesSize || wantedSize > namesSize - nameOffset
            || bytes.slice(names + nameOffset, wantedSize) != wanted) {
            continue;
        }
        // A section of this type has no bytes in the file, so its offset and size describe nothing
        // in the image.
        if (bytes.u32(header + 4) == kSectionWithoutData) {
            return std::nullopt;
        }
        const std::uint64_t offset = address(bytes, layout, header + layout.dataOffset);
        const std::uint64_t size = address(bytes, layout, header + layout.dataSizeOffset);
        if (bytes.failed() || !bytes.contains(offset, size)) {
            return std::nullopt;
        }
        return bytes.slice(offset, size);
    }
    return std::nullopt;
}
