// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/linux/CrashSnapshotReader.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/sysio/linux/SystemCalls.h"

namespace
{
// Clears the low 12 bits, rounding an address down to its 4096-byte page: 0x1234 becomes 0x1000.
constexpr std::uint64_t kPageMask = ~std::uint64_t(0xfff);

/** A cursor over one line of the maps text. */
struct LineCursor
{
    // Each reader moves at forward past what it consumed and never goes beyond end, so a short or
    // broken line yields zeros rather than reads past the line.
    const char* at;
    const char* end;

    // Only lowercase digits are taken, as the maps text writes them: on "7f3a-" it returns 0x7f3a
    // and leaves at on the '-'; with no digit at all it returns 0.
    std::uint64_t hex()
    {
        std::uint64_t value = 0;
        for (; at < end; ++at) {
            const char c = *at;
            unsigned digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else {
                break;
            }
            value = value << 4 | digit;
        }
        return value;
    }
    std::uint64_t decimal()
    {
        std::uint64_t value = 0;
        for (; at < end && *at >= '0' && *at <= '9'; ++at) {
            value = value * 10 + static_cast<std::uint64_t>(*at - '0');
        }
        return value;
    }
    void skip(char c)
    {
        while (at < end && *at == c) {
            ++at;
        }
    }
    void skipWord()
    {
        while (at < end && *at != ' ') {
            ++at;
        }
    }
};

// Mappings count as one file only when the inode and the path text both match; both paths are
// offsets into the same maps buffer.
bool samePath(const CrashSnapshot& snapshot, const CrashSnapshot::Mapping& mapping, const CrashSnapshot::Module& module)
{
    return mapping.inode == module.inode && mapping.pathLength == module.pathLength
        && std::memcmp(snapshot.maps + mapping.pathOffset, snapshot.maps + module.pathOffset, module.pathLength) == 0;
}
} // namespace

bool CrashSnapshotReader::read(CrashSnapshot& snapshot)
{
    // Counts are reset before anything can fail, so a false return never leaves counts from an
    // earlier read.
    snapshot.mappingCount = 0;
    snapshot.moduleCount = 0;
    if (!readFile("/proc/self/maps", snapshot.maps, sizeof(snapshot.maps), &snapshot.mapsLength)) {
        return false;
    }
    if (!readFile("/proc/self/status", snapshot.status, sizeof(snapshot.status), &snapshot.statusLength)) {
        snapshot.statusLength = 0;
    }
    // Order matters: modules are folded from the parsed mappings, and build ids are read at module
    // bases, which are final only after folding.
    parseMaps(snapshot);
    collectModules(snapshot);
    // At least one mapping is needed, since every later lookup of memory, stacks and modules goes
    // through them.
    return snapshot.mappingCount > 0;
}

bool CrashSnapshotReader::readFile(const char* path, char* buffer, std::size_t capacity, std::size_t* length)
{
    *length = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    *length = readUpTo(fd, buffer, capacity);
    close(fd);
    // A text cut off by the capacity keeps only its whole lines.
    if (*length == capacity) {
        while (*length > 0 && buffer[*length - 1] != '\n') {
            --*length;
        }
    }
    return *length > 0;
}

// Each line becomes one Mapping, and lines past kMaxMappings are dropped; paths are kept as
// offsets into maps, so they stay valid only while maps is unchanged.
void CrashSnapshotReader::parseMaps(CrashSnapshot& snapshot)
{
    const char* line = snapshot.maps;
    const char* const textEnd = snapshot.maps + snapshot.mapsLength;
    while (line < textEnd && snapshot.mappingCount < CrashSnapshot::kMaxMappings) {
        const char* lineEnd = line;
        while (lineEnd < textEnd && *lineEnd != '\n') {
            ++lineEnd;
        }
        // start-end perms offset dev inode path
        LineCursor cursor {line, lineEnd};
        CrashSnapshot::Mapping mapping {};
        mapping.start = cursor.hex();
        cursor.skip('-');
        mapping.end = cursor.hex();
        cursor.skip(' ');
        // Only the first permission letter is looked at; skipWord then passes the rest of a field
        // like "r-xp".
        mapping.readable = cursor.at < lineEnd && *cursor.at == 'r';
        cursor.skipWord();
        cursor.skip(' ');
        mapping.offset = cursor.hex();
        cursor.skip(' ');
        // Passes over the device field, which is not kept.
        cursor.skipWord();
        cursor.skip(' ');
        mapping.inode = cursor.decimal();
        cursor.skip(' ');
        // The path is the whole rest of the line: an anonymous mapping gives length 0, and
        // bracketed names such as "[stack]" are kept as they are.
        mapping.pathOffset = static_cast<std::uint32_t>(cursor.at - snapshot.maps);
        mapping.pathLength = static_cast<std::uint32_t>(lineEnd - cursor.at);
        // A line that parsed to end <= start, such as an empty one giving 0-0, is not stored.
        if (mapping.end > mapping.start) {
            snapshot.mappings[snapshot.mappingCount++] = mapping;
        }
        // On a last line with no newline, lineEnd equals textEnd and line moves past it, which
        // ends the loop.
        line = lineEnd + 1;
    }
}

// Mappings of one file fold into one module spanning the lowest start to the highest end: [0x1000,
// 0x2000) and [0x3000, 0x5000) of one library give [0x1000, 0x5000).
void CrashSnapshotReader::collectModules(CrashSnapshot& snapshot)
{
    for (int i = 0; i < snapshot.mappingCount; ++i) {
        const CrashSnapshot::Mapping& mapping = snapshot.mappings[i];
        // Only file-backed mappings with an absolute path; anonymous and bracketed pseudo mappings
        // are skipped.
        if (mapping.inode == 0 || mapping.pathLength == 0 || snapshot.maps[mapping.pathOffset] != '/') {
            continue;
        }
        CrashSnapshot::Module* module = nullptr;
        for (int m = 0; m < snapshot.moduleCount; ++m) {
            if (samePath(snapshot, mapping, snapshot.modules[m])) {
                module = &snapshot.modules[m];
                break;
            }
        }
        if (module) {
            module->base = mapping.start < module->base ? mapping.start : module->base;
            module->end = mapping.end > module->end ? mapping.end : module->end;
            continue;
        }
        // With the table full, new files are left out, while mappings of files already listed
        // still widened them above.
        if (snapshot.moduleCount == CrashSnapshot::kMaxModules) {
            continue;
        }
        module = &snapshot.modules[snapshot.moduleCount++];
        module->base = mapping.start;
        module->end = mapping.end;
        module->inode = mapping.inode;
        module->pathOffset = mapping.pathOffset;
        module->pathLength = mapping.pathLength;
        module->buildIdLength = 0;
    }
    // Build ids are read only after all folding, so each base is the lowest mapping of its file.
    for (int m = 0; m < snapshot.moduleCount; ++m) {
        readBuildId(snapshot, snapshot.modules[m]);
    }
}

void CrashSnapshotReader::readBuildId(const CrashSnapshot& snapshot, CrashSnapshot::Module& module)
{
    // The ELF header and program headers sit at the start of the module's first mapping; every
    // read is checked against the memory map, as a corrupted process may hold anything there.
    if (!snapshot.isReadable(module.base, sizeof(Elf64_Ehdr))) {
        return;
    }
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(module.base);
    // Only 64-bit ELF with program headers of the expected size; the cap of 256 bounds the scan
    // and the size checked below.
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_phentsize != sizeof(Elf64_Phdr) || header->e_phnum == 0 || header->e_phnum > 256) {
        return;
    }
    const std::uint64_t phdrs = module.base + header->e_phoff;
    if (!snapshot.isReadable(phdrs, std::uint64_t(header->e_phnum) * sizeof(Elf64_Phdr))) {
        return;
    }
    const auto* programHeaders = reinterpret_cast<const Elf64_Phdr*>(phdrs);
    // The lowest PT_LOAD address is where the file expects its first mapping to start.
    std::uint64_t lowestLoad = ~std::uint64_t(0);
    for (int i = 0; i < header->e_phnum; ++i) {
        if (programHeaders[i].p_type == PT_LOAD && programHeaders[i].p_vaddr < lowestLoad) {
            lowestLoad = programHeaders[i].p_vaddr;
        }
    }
    if (lowestLoad == ~std::uint64_t(0)) {
        return;
    }
    // The load bias turns file addresses into memory addresses: a library whose first PT_LOAD is
    // at 0 and is mapped at 0x7f0000000000 gets bias 0x7f0000000000; an executable linked and
    // loaded at 0x400000 gets 0.
    const std::uint64_t bias = module.base - (lowestLoad & kPageMask);
    for (int i = 0; i < header->e_phnum; ++i) {
        if (programHeaders[i].p_type != PT_NOTE) {
            continue;
        }
        std::uint64_t note = bias + programHeaders[i].p_vaddr;
        const std::uint64_t notesEnd = note + programHeaders[i].p_memsz;
        if (!snapshot.isReadable(note, programHeaders[i].p_memsz)) {
            continue;
        }
        // Each note is a 12-byte header, then the name and desc, each padded to 4 bytes: namesz 4
        // and descsz 20 put the name at +12, the desc at +16 and the next note at +36.
        while (note + sizeof(Elf64_Nhdr) <= notesEnd) {
            const auto* noteHeader = reinterpret_cast<const Elf64_Nhdr*>(note);
            const std::uint64_t nameSize = (noteHeader->n_namesz + 3) & ~std::uint64_t(3);
            const std::uint64_t descSize = (noteHeader->n_descsz + 3) & ~std::uint64_t(3);
            const std::uint64_t name = note + sizeof(Elf64_Nhdr);
            const std::uint64_t desc = name + nameSize;
            // A note that runs past the segment ends the walk of this segment only.
            if (desc + descSize > notesEnd) {
                break;
            }
            // Only a GNU build-id note whose id fits kMaxBuildIdBytes is taken; a longer one is
            // passed over, and the first match ends the search for this module.
            if (noteHeader->n_type == NT_GNU_BUILD_ID && noteHeader->n_namesz == 4
                && std::memcmp(reinterpret_cast<const void*>(name), "GNU", 4) == 0 && noteHeader->n_descsz > 0
                && noteHeader->n_descsz <= CrashSnapshot::kMaxBuildIdBytes) {
                std::memcpy(module.buildId, reinterpret_cast<const void*>(desc), noteHeader->n_descsz);
                module.buildIdLength = noteHeader->n_descsz;
                return;
            }
            note = desc + descSize;
        }
    }
}
