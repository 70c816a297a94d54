// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/DownloadsPluginEntry.h"

#include "corelink/AbstractDownloadModule.h"

DownloadsPluginEntry::~DownloadsPluginEntry() = default;
