// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

// Where the module updates put their downloads, and whether the program may update itself.

#include <QString>

/** The GUID folder, inside the user's private temporary folder, that holds every module's downloads. */
constexpr const char* kUpdatesDataFolderName = "526B319D-117D-48CD-96F0-CDC9479C66CD";

/**
 * The user's private temporary folder inside the user's cache folder (mode 0700, made when
 * missing); empty when it cannot be had. Any thread.
 */
QString updatesTempFolder();

/**
 * The folder a module's installers are downloaded into: the private temporary folder, then
 * kUpdatesDataFolderName, then the module's name. Only the private folder itself is made here; empty
 * when it cannot be had.
 */
QString updatesDataFolder(const QString& moduleName);

/** Whether a new file can be made in folder and removed again; a probe that leaves nothing behind. */
bool isAppDirWritable(const QString& folder);
