// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/installer/EnginePayload.h"

#include <array>
#include <fstream>
#include <iterator>

namespace
{

// The last 8 bytes of the trailer; a file whose trailer does not end in them is refused.
constexpr std::array<char, 8> kMagic {'T', 'A', 'V', 'E', 'N', 'G', '0', '1'};
// Payload start (8 bytes), file count (4 bytes), magic.
constexpr std::uint64_t kTrailerSize = 8 + 4 + kMagic.size();
// These caps let a damaged count or name length fail before anything large is allocated or read.
constexpr std::uint32_t kMaxNameSize = 4096;
constexpr std::uint32_t kMaxFiles = 1024;
// E.g. a mode of 04777 installs as 0755.
constexpr std::uint32_t kInstalledModeMask = 0755;
// A release signs the installer by appending a signature in the layout of Linux kernel modules:
// the signature, a 12-byte descriptor ending in its length (big-endian), then this line.
constexpr char kSignatureMarker[] = "~Module signature appended~\n";
// sizeof counts the terminating NUL, which the file does not carry.
constexpr std::uint64_t kSignatureMarkerSize = sizeof(kSignatureMarker) - 1;
constexpr std::uint64_t kSignatureDescriptorSize = 12;

/** Where the payload ends: before an appended signature, else at the end of the file. */
std::uint64_t payloadEnd(std::istream& in, std::uint64_t fileSize)
{
    // Too short to hold a descriptor and marker: the whole file is payload.
    if (fileSize < kSignatureMarkerSize + kSignatureDescriptorSize) {
        return fileSize;
    }
    std::array<char, kSignatureDescriptorSize + kSignatureMarkerSize> tail {};
    in.seekg(static_cast<std::streamoff>(fileSize - tail.size()));
    // The marker must sit at the very end of the file, right after the 12-byte descriptor.
    if (!in.read(tail.data(), tail.size())
        || std::string(tail.data() + kSignatureDescriptorSize, kSignatureMarkerSize) != kSignatureMarker) {
        // clear resets the failed read so the caller's later seekg and reads work.
        in.clear();
        return fileSize;
    }
    std::uint64_t signatureSize = 0;
    // The last 4 bytes of the descriptor give the signature length big-endian; e.g. 00 00 02 00 is
    // 512.
    for (std::uint64_t i = kSignatureDescriptorSize - 4; i < kSignatureDescriptorSize; ++i) {
        signatureSize = (signatureSize << 8) | static_cast<unsigned char>(tail[i]);
    }
    // E.g. a 512-byte signature gives 512 + 12 + 28 = 552 appended bytes, cut from the end.
    const std::uint64_t appended = signatureSize + tail.size();
    // A length past the file's start leaves nothing to install: the check below refuses it.
    return appended > fileSize ? 0 : fileSize - appended;
}

// Little-endian: 0x0102 in 4 bytes writes 02 01 00 00.
void putNumber(std::ostream& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

bool getNumber(std::istream& in, std::uint64_t& value, int bytes)
{
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            return false;
        }
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
    }
    return true;
}

bool copyFile(std::ostream& out, const std::string& path, std::uint64_t& size)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // The whole file is read into memory before it is written.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    size = bytes.size();
    return !in.bad() && static_cast<bool>(out);
}

} // namespace

bool writeEnginePayload(const std::string& out, const std::string& stub,
    const std::vector<std::pair<std::string, std::string>>& files, std::string& error)
{
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    std::uint64_t stubSize = 0;
    if (!file || !copyFile(file, stub, stubSize)) {
        error = "cannot copy " + stub + " to " + out;
        return false;
    }
    // Each file goes as name length (4 bytes), name, mode (4), size (8), then its bytes.
    for (const auto& [name, source] : files) {
        // Opened at its end, so tellg gives the size that goes before the bytes.
        std::ifstream probe(source, std::ios::binary | std::ios::ate);
        if (!probe) {
            error = "cannot read " + source;
            return false;
        }
        putNumber(file, name.size(), 4);
        file.write(name.data(), static_cast<std::streamsize>(name.size()));
        putNumber(file, 0644, 4);
        putNumber(file, static_cast<std::uint64_t>(probe.tellg()), 8);
        std::uint64_t size = 0;
        if (!copyFile(file, source, size)) {
            error = "cannot copy " + source;
            return false;
        }
    }
    // The payload starts right after the stub, so the stub's size is its offset.
    putNumber(file, stubSize, 8);
    putNumber(file, files.size(), 4);
    file.write(kMagic.data(), kMagic.size());
    // close flushes, so the check after it also catches a failed final write.
    file.close();
    if (!file) {
        error = "cannot write " + out;
        return false;
    }
    return true;
}

bool readEnginePayload(const std::string& path, std::vector<EnginePayloadEntry>& entries, std::string& error)
{
    entries.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read the installer " + path;
        return false;
    }
    // From here on fileSize is where the payload ends, before any appended signature.
    const auto fileSize = payloadEnd(in, static_cast<std::uint64_t>(in.tellg()));
    // Set up front so each refusal below carries it; cleared only on success.
    error = "the installer is damaged or incomplete";
    if (fileSize < kTrailerSize) {
        return false;
    }
    const std::uint64_t trailer = fileSize - kTrailerSize;
    in.seekg(static_cast<std::streamoff>(trailer));
    std::uint64_t start = 0;
    std::uint64_t count = 0;
    std::array<char, kMagic.size()> magic {};
    if (!getNumber(in, start, 8) || !getNumber(in, count, 4) || !in.read(magic.data(), magic.size()) || magic != kMagic
        || start > trailer || count > kMaxFiles) {
        return false;
    }
    // Entries are walked in order from the payload start, each header right after the previous
    // file's bytes.
    std::uint64_t position = start;
    in.seekg(static_cast<std::streamoff>(position));
    for (std::uint64_t i = 0; i < count; ++i) {
        EnginePayloadEntry entry;
        std::uint64_t nameSize = 0;
        std::uint64_t mode = 0;
        // A zero or over-long name is refused before the resize allocates for it.
        if (!getNumber(in, nameSize, 4) || nameSize == 0 || nameSize > kMaxNameSize) {
            return false;
        }
        entry.name.resize(nameSize);
        if (!in.read(entry.name.data(), static_cast<std::streamsize>(nameSize)) || !getNumber(in, mode, 4)
            || !getNumber(in, entry.size, 8)) {
            return false;
        }
        // Plain permissions only: no set-user-id, set-group-id or sticky bit, and nothing others may
        // write, whatever the payload says.
        entry.mode = static_cast<std::uint32_t>(mode) & kInstalledModeMask;
        // The header is 4 + name + 4 + 8 bytes; e.g. position 1000 with a 10-byte name puts the
        // bytes at 1026.
        entry.offset = position + 4 + nameSize + 4 + 8;
        // Compared against what remains before the trailer rather than added, so a huge size
        // cannot overflow past the check.
        if (entry.offset > trailer || entry.size > trailer - entry.offset) {
            return false;
        }
        position = entry.offset + entry.size;
        in.seekg(static_cast<std::streamoff>(position));
        entries.push_back(std::move(entry));
    }
    // The files must end exactly at the trailer; leftover bytes between the last file and the
    // trailer refuse the payload.
    if (position != trailer) {
        return false;
    }
    error.clear();
    return true;
}
