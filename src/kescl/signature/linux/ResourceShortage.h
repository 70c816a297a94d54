// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * Whether the signature check running on this thread ran short of descriptors or memory: what it
 * could not open or allocate then says nothing about the file checked, and the check is not made
 * rather than failed. Each check starts afresh (Scope); the steps note what they meet.
 */
class ResourceShortage
{
public:
    /** Starts a check on this thread with nothing noted, and ends it the same way. */
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    /** Notes error (an errno value) when it tells of a shortage; returns whether it did. */
    static bool note(int error);
    /** Empties OpenSSL's error queue of this thread, noting a shortage it tells of. */
    static void takeOpenSslErrors();
    /** Notes a shortage when the process has no descriptor left to give this moment. */
    static void noteWhenNoDescriptor();
    /** Whether a shortage was noted on this thread since the scope began. */
    static bool seen();
};
