// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The recording adapter's exports: WBAEntry like every browser adapter, and WBARecorderPlayer,
// through which a test reaches the player of an entry it was given.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "support/wba/WbaRecorderEntry.h"
#include "wbarecorder_export.h"

namespace
{

struct Registry
{
    std::mutex mutex;
    std::vector<WbaRecorderEntry*> entries;
};

Registry& registry()
{
    // Entries live until the process ends, like any adapter's entry; the registry keeps them
    // reachable and is itself never destroyed, so no exit handler touches a running engine.
    static auto* const instance = new Registry;
    return *instance;
}

} // namespace

extern "C" WBARECORDER_EXPORT WBA::Entry* WBAEntry(std::int32_t interfaceVersion)
{
    if (interfaceVersion != WBA::InterfaceVersion) {
        return nullptr;
    }
    auto* entry = new WbaRecorderEntry;
    auto& entries = registry();
    std::lock_guard<std::mutex> lock(entries.mutex);
    entries.entries.push_back(entry);
    return entry;
}

extern "C" WBARECORDER_EXPORT AbstractWbaPlayer* WBARecorderPlayer(WBA::Entry* entry)
{
    auto& entries = registry();
    std::lock_guard<std::mutex> lock(entries.mutex);
    const auto found = std::find_if(
        entries.entries.begin(), entries.entries.end(), [entry](WbaRecorderEntry* known) { return known == entry; });
    return found == entries.entries.end() ? nullptr : *found;
}
