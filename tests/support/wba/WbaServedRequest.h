// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

/** What became of one resource request that the recording adapter played through the host's handlers. */
struct WbaServedRequest
{
    enum class Outcome
    {
        /** No handler took the request; the engine would load it from the network. */
        Network,
        /** The host vetoed the request or its handler refused it. */
        Cancelled,
        /** The handler answered Handled but never called Continue; the engine gave up and called Cancel. */
        TimedOut,
        /** The handler served the request; status, type and body below. */
        Served,
    };

    Outcome outcome = Outcome::Network;
    std::int32_t status = 0;
    std::wstring mimeType;
    /** The length the handler announced; -1 when unknown. */
    std::int64_t length = -1;
    std::wstring redirectUrl;
    std::string body;
};
