// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The user's own data on disk: folders readable by the user only (0700) and files likewise
 * (0600), made so the moment they are created, never widened first. Any thread.
 */
class PrivateFiles
{
public:
    /** Makes folder and its missing parents private to the user, or keeps it so; false on failure. */
    static bool makeFolder(const QString& folder);
    /** Makes the file (empty) and its missing folders, or restricts an existing file; false on failure. */
    static bool makeFile(const QString& path);
    /**
     * The user's private temporary folder "tavora/tmp" inside cacheRoot, the user's own cache
     * folder (XDG_CACHE_HOME), for downloaded installers and crash dumps: made private when
     * missing, refused (empty) when a part of it is someone else's, a link, or cannot be made private.
     */
    static QString userTempFolder(const QString& cacheRoot);
};
