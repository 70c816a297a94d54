// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class DownloadsPluginEntry;

/**
 * The entry object of the loader's test plug-ins, one per process: its modules are named "first"
 * and "second", or none at all when withNames is false.
 */
DownloadsPluginEntry* fakeDownloadsPluginEntry(bool withNames);
