// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A test plug-in whose entry names no module.
#include <QtGlobal>

#include "client/network/FakeDownloadsPlugin.h"

extern "C" Q_DECL_EXPORT DownloadsPluginEntry* downloadsModuleEntry(int /*version*/)
{
    return fakeDownloadsPluginEntry(false);
}
