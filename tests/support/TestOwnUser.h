// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The user the test runs as, the superuser or an ordinary one: the owner to give what the test
 * makes, and the groups it may give it, so that a test needs the superuser only where it must.
 */
class TestOwnUser
{
public:
    /** Whether the test runs as the superuser. */
    static bool isSuperuser();
    /** "uid:gid" of this process, as chown takes an owner. */
    static QString owner();
    /** The name of this user's own group when it is private (of the user's name, nobody else in it); "" otherwise. */
    static QString privateGroup();
    /** A group this user may give files to that others belong to, not its own; -1 when there is none. */
    static qint64 sharedGroup();
};
