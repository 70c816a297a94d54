// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/QtConnectionsMap.h"

bool QtConnectionsMapEntry::operator==(const QtConnectionsMapEntry& other) const
{
    return count == other.count;
}

bool QtConnectionsMapEntry::operator!=(const QtConnectionsMapEntry& other) const
{
    return !(*this == other);
}

void mergeConnectionsMap(QtConnectionsMap& state, const QtConnectionsMap& delta, bool add)
{
    for (auto it = delta.constBegin(); it != delta.constEnd(); ++it) {
        auto entry = state.find(it.key());
        if (entry == state.end()) {
            // A key missing from state starts at 0, so subtracting 3 for it leaves an entry of -3.
            entry = state.insert(it.key(), QtConnectionsMapEntry());
        }
        entry->count += add ? it->count : -it->count;
        // Erasing at 0 keeps a state free of zero counts: a count of 2 minus 2 removes the key.
        if (entry->count == 0) {
            state.erase(entry);
        }
    }
}

QtConnectionsMap connectionsMapDelta(const QtConnectionsMap& from, const QtConnectionsMap& to)
{
    // from {a:2} and to {a:3, b:1} give {a:1, b:1}; a key only in from comes out negative.
    QtConnectionsMap delta = to;
    mergeConnectionsMap(delta, from, false);
    return delta;
}

QtConnectionsMap negatedConnectionsMap(const QtConnectionsMap& map)
{
    QtConnectionsMap negated = map;
    for (auto it = negated.begin(); it != negated.end(); ++it) {
        it->count = -it->count;
    }
    return negated;
}
