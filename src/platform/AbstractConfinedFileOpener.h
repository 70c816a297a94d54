// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class QFile;

/**
 * Opens files of a folder for reading on behalf of pages: only regular files that really lie
 * inside the folder when they are opened, whatever links are swapped meanwhile, and never in a
 * way that waits for a writer. Any thread.
 */
class AbstractConfinedFileOpener
{
public:
    enum class Result
    {
        Opened,
        /** Nothing to serve there: no such file, one outside the folder, or no regular file. */
        Missing,
        /** A folder, or a file the user may not read. */
        Unreadable,
    };

    virtual ~AbstractConfinedFileOpener();

    static std::unique_ptr<AbstractConfinedFileOpener> create();

    /** Opens relativePath below folder into file, read-only, when it is a regular file inside. */
    virtual Result open(const QString& folder, const QString& relativePath, QFile& file) = 0;
};
