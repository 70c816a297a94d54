// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

/**
 * The calling thread's COM initialisation. Nothing here needs COM, so initialising starts nothing;
 * the count keeps every initialisation balanced by one uninitialisation, as COM demands.
 */
class ComApartment
{
public:
    /** The result codes of an initialisation. */
    static constexpr std::int32_t kOk = 0;
    /** The thread was initialised already; still to be balanced. */
    static constexpr std::int32_t kAlreadyInitialized = 1;

    /** Initialises the calling thread: kOk the first time, kAlreadyInitialized after that. */
    static std::int32_t initialize();
    /** Undoes one initialisation of the calling thread; nothing when there is none. */
    static void uninitialize();
    /** How many initialisations of the calling thread are not undone yet. */
    static int initializationCount();
};
