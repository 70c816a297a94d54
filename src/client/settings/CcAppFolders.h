// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** The program's folders. Stateless: made once by the core services and shared; any thread. */
class CcAppFolders
{
public:
    /** The per-user application-data folder (~/.local/share/Brenmark/Tavora). */
    QString appDataDir() const;
    /** The per-user copy of the web UI files. */
    QString onlineUiDir() const;
    /** The copy of the web UI files shipped beside the program. */
    QString appOnlineUiDir() const;
};
