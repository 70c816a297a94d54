// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ThreadExitMarker.h"

namespace
{
struct Marker
{
    std::atomic<bool>* ended = nullptr;
    ~Marker()
    {
        if (ended) {
            ended->store(true);
        }
    }
};

// One Marker per thread. Its destructor runs at thread exit and sets the flag that arm stored, if
// any.
thread_local Marker t_marker;
} // namespace

void ThreadExitMarker::arm(std::atomic<bool>& ended)
{
    t_marker.ended = &ended;
}
