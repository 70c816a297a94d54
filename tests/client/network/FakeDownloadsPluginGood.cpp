// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// The good test plug-in: an entry for version 1 with two modules.
#include <QtGlobal>

#include "client/network/FakeDownloadsPlugin.h"

extern "C" Q_DECL_EXPORT DownloadsPluginEntry* downloadsModuleEntry(int version)
{
    return version == 1 ? fakeDownloadsPluginEntry(true) : nullptr;
}
