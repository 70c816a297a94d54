// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class AbstractDownloadModule;

/**
 * Loads the downloads plug-in lib<baseName>.so from the program folder (never from the library
 * search path), calls its entry with the plug-in version and makes its first download module.
 * Null when the library, its export, its entry or a module name is missing. The library stays
 * loaded for the life of the process and its entry is never freed.
 */
std::unique_ptr<AbstractDownloadModule> loadDownloadsModule(const QString& baseName);

/** The same for a plug-in at an absolute path. */
std::unique_ptr<AbstractDownloadModule> loadDownloadsModuleFile(const QString& fileName);
