// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The user's runtime folder, home of the per-user lock files and the instance's shared state:
 * the session's own when it is sound, else a private folder the program makes in the temporary
 * folder. The program and its companions all pick it here, so they agree. Any thread.
 */
class UserRuntimeFolder
{
public:
    /**
     * The folder from XDG_RUNTIME_DIR and the temporary folder (TMPDIR); empty when no sound
     * folder can be had, with the reason logged once.
     */
    static QString path();
    /**
     * The pick itself: sessionFolder when it is the user's own real folder of mode 0700, else the
     * user's folder inside tempFolder, made when missing; empty with error set when that one is
     * unsound. notice says why a sessionFolder given was passed over.
     */
    static QString pick(
        const QString& sessionFolder, const QString& tempFolder, QString* error = nullptr, QString* notice = nullptr);
    /** The name of the private folder the program makes inside the temporary folder. */
    static QString fallbackName();
};
