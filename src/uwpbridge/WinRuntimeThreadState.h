// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * The calling thread's initialisation of the component runtime. Here the notification server is
 * reached over the bus by a thread of the library's own, so a thread has nothing to start: the
 * count only keeps initialisations and uninitialisations in balance, as the runtime does.
 */
class WinRuntimeThreadState
{
public:
    /** Initialises the calling thread; a thread already initialised counts as success. */
    static bool initialize();
    /** Undoes one initialisation of the calling thread; nothing when there is none. */
    static void uninitialize();
    /** How many initialisations of the calling thread are not undone yet. */
    static int initializationCount();
};
