// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/DownloadsPluginEntry.h"
#include "fetchcore/FetchcoreExport.h"
#include "fetchcore/FetchcorePluginEntry.h"

/** The plug-in's export: its entry object for version 1, null for any other. Never freed. */
extern "C" FETCHCORE_EXPORT DownloadsPluginEntry* downloadsModuleEntry(int version)
{
    if (version != kDownloadsPluginVersion) {
        return nullptr;
    }
    static auto* const entry = new FetchcorePluginEntry;
    return entry;
}
