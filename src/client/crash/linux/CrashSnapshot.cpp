// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/crash/linux/CrashSnapshot.h"

// Linear scan of half-open [start, end) ranges; the first match wins, so 0x2000 falls in [0x2000,
// 0x3000) and not in [0x1000, 0x2000).
const CrashSnapshot::Mapping* CrashSnapshot::mappingAt(std::uint64_t address) const
{
    for (int i = 0; i < mappingCount; ++i) {
        if (address >= mappings[i].start && address < mappings[i].end) {
            return &mappings[i];
        }
    }
    return nullptr;
}

const CrashSnapshot::Module* CrashSnapshot::moduleAt(std::uint64_t address) const
{
    const Mapping* mapping = mappingAt(address);
    // Anonymous mappings (inode 0) never give a module, and the inode check stops a module's
    // range, which spans any gaps between its mappings, from claiming another file mapped inside a
    // gap.
    if (!mapping || mapping->inode == 0) {
        return nullptr;
    }
    for (int i = 0; i < moduleCount; ++i) {
        if (address >= modules[i].base && address < modules[i].end && modules[i].inode == mapping->inode) {
            return &modules[i];
        }
    }
    return nullptr;
}

bool CrashSnapshot::isReadable(std::uint64_t address, std::uint64_t length) const
{
    const Mapping* mapping = mappingAt(address);
    // length is checked only against the one mapping that holds address, so a range that runs on
    // into a neighbouring readable mapping still counts as unreadable.
    return mapping && mapping->readable && length <= mapping->end - address;
}
