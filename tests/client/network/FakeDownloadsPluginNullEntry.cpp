// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A test plug-in whose entry function yields nothing.
#include <QtGlobal>

class DownloadsPluginEntry;

extern "C" Q_DECL_EXPORT DownloadsPluginEntry* downloadsModuleEntry(int /*version*/)
{
    return nullptr;
}
