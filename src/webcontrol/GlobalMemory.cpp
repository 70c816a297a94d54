// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// A handle is a pointer to this record; locks counts GlobalLock calls not yet matched by
// GlobalUnlock.
struct Block
{
    std::size_t size = 0;
    std::uint32_t locks = 0;
    unsigned char* bytes = nullptr;
};

Block* blockOf(HGLOBAL memory)
{
    return static_cast<Block*>(memory);
}
} // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t size)
{
    // nothrow so a failed allocation yields a null handle instead of an exception.
    auto* block = new (std::nothrow) Block;
    if (!block) {
        return nullptr;
    }
    block->size = size;
    // size stays 0 while one byte is allocated, so a null bytes pointer means only out of memory.
    block->bytes = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
    if (!block->bytes) {
        delete block;
        return nullptr;
    }
    // Only GMEM_ZEROINIT is read; the bytes never move, so GMEM_MOVEABLE changes nothing.
    if (flags & GMEM_ZEROINIT) {
        std::memset(block->bytes, 0, size);
    }
    return block;
}

void* GlobalLock(HGLOBAL memory)
{
    Block* block = blockOf(memory);
    if (!block) {
        return nullptr;
    }
    ++block->locks;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    Block* block = blockOf(memory);
    // An unlocked block returns 0, the same as its last unlock.
    if (!block || block->locks == 0) {
        return 0;
    }
    --block->locks;
    // With two locks, the first unlock returns 1 and the second 0.
    return block->locks > 0 ? 1 : 0;
}

std::size_t GlobalSize(HGLOBAL memory)
{
    Block* block = blockOf(memory);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    Block* block = blockOf(memory);
    // Frees whatever lock count remains, and returns null for every handle.
    if (block) {
        std::free(block->bytes);
        delete block;
    }
    return nullptr;
}
