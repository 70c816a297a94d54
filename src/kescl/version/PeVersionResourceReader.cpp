// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/PeVersionResourceReader.h"

#include <vector>

#include "kescl/version/BoundedBytes.h"

namespace
{

constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kVersionResourceType = 16;
constexpr std::uint32_t kVersionResourceId = 1;
// In an entry's target the high bit marks a subdirectory; in its id field it marks a name, so a
// named entry never equals a numeric id.
constexpr std::uint32_t kHighBit = 0x80000000;
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;

// The fields of one section header needed to turn a relative virtual address into a file offset.
struct Section
{
    std::uint32_t virtualAddress = 0;
    std::uint32_t size = 0;
    std::uint32_t fileOffset = 0;
};

std::optional<std::uint64_t> fileOffsetOf(const std::vector<Section>& sections, std::uint32_t rva)
{
    for (const Section& section : sections) {
        // Comparing the distance avoids forming virtualAddress + size. With address 0x3000, size
        // 0x800 and file offset 0x1400, RVA 0x3120 maps to 0x1520. The first section that holds
        // the RVA wins.
        if (rva >= section.virtualAddress && rva - section.virtualAddress < section.size) {
            return std::uint64_t {section.fileOffset} + (rva - section.virtualAddress);
        }
    }
    return std::nullopt;
}

/** One level of the resource tree: its entries, read from the bytes on demand. */
struct Directory
{
    std::uint64_t offset = 0;
    std::uint32_t entries = 0;
};

std::optional<Directory> directoryAt(BoundedBytes& bytes, std::uint64_t offset)
{
    // Bytes 12 and 14 of a directory header count its named and its numbered entries; both kinds
    // follow the 16-byte header as 8-byte entries.
    const std::uint32_t named = bytes.u16(offset + 12);
    const std::uint32_t ids = bytes.u16(offset + 14);
    const Directory directory {offset + kDirectoryHeaderSize, named + ids};
    // The whole entry array is checked here, so later reads of any entry below the count stay
    // inside it.
    if (bytes.failed() || !bytes.contains(directory.offset, directory.entries * kDirectoryEntrySize)) {
        return std::nullopt;
    }
    return directory;
}

// The entry's target offset (relative to the resource root) when it points where it should: at a
// further directory for the upper levels, at a data entry on the last.
std::optional<std::uint32_t> entryTarget(
    BoundedBytes& bytes, const Directory& directory, std::uint32_t index, bool wantDirectory)
{
    const std::uint32_t target = bytes.u32(directory.offset + index * kDirectoryEntrySize + 4);
    // A target of the wrong kind is refused, which stops a data entry from being walked as a
    // directory, or the reverse.
    if (((target & kHighBit) != 0) != wantDirectory) {
        return std::nullopt;
    }
    return target & ~kHighBit;
}

// The entry with the given numeric id; failing that, the first entry when the caller takes any.
std::optional<std::uint32_t> findEntry(
    BoundedBytes& bytes, const Directory& directory, std::uint32_t id, bool fallBackToFirst, bool wantDirectory)
{
    for (std::uint32_t i = 0; i < directory.entries; ++i) {
        if (bytes.u32(directory.offset + i * kDirectoryEntrySize) == id) {
            return entryTarget(bytes, directory, i, wantDirectory);
        }
    }
    if (fallBackToFirst && directory.entries > 0) {
        return entryTarget(bytes, directory, 0, wantDirectory);
    }
    return std::nullopt;
}

} // namespace

bool PeVersionResourceReader::looksLikePe(const QByteArray& image)
{
    return image.startsWith("MZ");
}

std::optional<QByteArray> PeVersionResourceReader::read(const QByteArray& image)
{
    if (!looksLikePe(image)) {
        return std::nullopt;
    }
    BoundedBytes bytes(image);
    // The PE header offset sits at 0x3C; when that read fails it yields 0, and the bytes at 0
    // start with "MZ", so the signature check fails.
    const std::uint64_t pe = bytes.u32(0x3C);
    if (bytes.u32(pe) != kPeSignature) {
        return std::nullopt;
    }
    const std::uint64_t coff = pe + 4;
    // The COFF header follows the 4-byte signature; its section count is at 2 and the optional
    // header size at 16.
    const std::uint32_t sectionCount = bytes.u16(coff + 2);
    const std::uint64_t optionalSize = bytes.u16(coff + 16);
    const std::uint64_t optional = coff + kCoffHeaderSize;
    const std::uint16_t magic = bytes.u16(optional);
    if (magic != kPe32Magic && magic != kPe32PlusMagic) {
        return std::nullopt;
    }
    // The directory count sits at 92 in a PE32 optional header and at 108 in PE32+, with the
    // 8-byte directory entries right after it.
    const std::uint64_t directoryCountAt = optional + (magic == kPe32Magic ? 92 : 108);
    // The list must reach index 2, and that entry must end inside the optional header: for PE32
    // the resource entry ends at 92 + 4 + 3 * 8 = 120 bytes into it.
    if (bytes.u32(directoryCountAt) <= kResourceDirectoryIndex
        || directoryCountAt + 4 + (kResourceDirectoryIndex + 1) * 8 > optional + optionalSize) {
        return std::nullopt;
    }
    const std::uint32_t resourceRva = bytes.u32(directoryCountAt + 4 + kResourceDirectoryIndex * 8);

    std::vector<Section> sections;
    const std::uint64_t sectionTable = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount && !bytes.failed(); ++i) {
        const std::uint64_t header = sectionTable + i * kSectionHeaderSize;
        sections.push_back(Section {bytes.u32(header + 12), bytes.u32(header + 16), bytes.u32(header + 20)});
    }
    if (bytes.failed() || resourceRva == 0) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> root = fileOffsetOf(sections, resourceRva);
    if (!root) {
        return std::nullopt;
    }

    // Type, then name, then language: the version resource is type 16, name 1, first language.
    std::optional<std::uint32_t> target;
    std::optional<Directory> level = directoryAt(bytes, *root);
    if (level) {
        // The type level has no fallback: without an entry numbered 16 there is no version
        // resource.
        target = findEntry(bytes, *level, kVersionResourceType, false, true);
    }
    if (target && (level = directoryAt(bytes, *root + *target))) {
        // At the name level the first entry stands in when none is numbered 1.
        target = findEntry(bytes, *level, kVersionResourceId, true, true);
    }
    if (target && (level = directoryAt(bytes, *root + *target))) {
        // The language level takes its first entry, which must point at a data entry and not at a
        // further directory.
        target = level->entries > 0 ? entryTarget(bytes, *level, 0, false) : std::nullopt;
    }
    // A failed directory read leaves target set from the level above, so level must be checked as
    // well.
    if (!target || !level) {
        return std::nullopt;
    }
    const std::uint64_t dataEntry = *root + *target;
    // The data entry holds the data's RVA and size; unlike the offsets within the tree, that RVA
    // is mapped through the sections again.
    const std::uint32_t dataRva = bytes.u32(dataEntry);
    const std::uint32_t dataSize = bytes.u32(dataEntry + 4);
    const std::optional<std::uint64_t> data = fileOffsetOf(sections, dataRva);
    if (bytes.failed() || !data || !bytes.contains(*data, dataSize)) {
        return std::nullopt;
    }
    return bytes.slice(*data, dataSize);
}
