// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
constexpr std::size_t kPrefixSize = sizeof(std::uint32_t);
constexpr std::size_t kTerminatorSize = sizeof(OLECHAR);
// The prefix is 32 bits, and the allocation adds prefix and terminator to the length.
constexpr std::size_t kMaxByteLength = std::numeric_limits<std::uint32_t>::max() - kPrefixSize - kTerminatorSize;

// Steps back from the text pointer to the 32-bit byte length that allocate stored just before it;
// only valid for a BSTR made by allocate.
std::uint32_t* prefixOf(BSTR text)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefixSize);
}

// Lays out one block as [32-bit byte length][byteLength bytes][zero terminator] and returns the
// address of the bytes, not of the block; a null source gives zero-filled text.
BSTR allocate(const void* source, std::size_t byteLength)
{
    // Rejecting larger lengths keeps the sum below and the 32-bit length stored in the prefix from
    // wrapping.
    if (byteLength > kMaxByteLength) {
        return nullptr;
    }
    auto* block = static_cast<char*>(std::malloc(kPrefixSize + byteLength + kTerminatorSize));
    if (!block) {
        return nullptr;
    }
    const auto length = static_cast<std::uint32_t>(byteLength);
    std::memcpy(block, &length, kPrefixSize);
    char* data = block + kPrefixSize;
    if (source) {
        std::memcpy(data, source, byteLength);
    } else {
        std::memset(data, 0, byteLength);
    }
    // An odd byte length still ends in a whole zero character.
    std::memset(data + byteLength, 0, kTerminatorSize);
    return reinterpret_cast<BSTR>(data);
}
} // namespace

// Counts characters up to the first zero, which is not stored in the length: "ab" gives a prefix
// of 4 bytes.
BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) {
        return nullptr;
    }
    std::size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return allocate(text, length * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Widening to size_t before multiplying keeps huge lengths from wrapping: 0x80000000
    // characters become 2^32 bytes, which allocate refuses with null.
    return allocate(text, std::size_t(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length)
{
    return allocate(bytes, length);
}

void SysFreeString(BSTR text)
{
    if (text) {
        // Frees the block's start, four bytes before the text.
        std::free(prefixOf(text));
    }
}

UINT SysStringLen(BSTR text)
{
    // Integer division rounds down: a 5-byte BSTR from SysAllocStringByteLen reports 2 characters.
    return text ? *prefixOf(text) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR text)
{
    return text ? *prefixOf(text) : 0;
}
