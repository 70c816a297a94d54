// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A test plug-in that carries the entry object's code but exports no entry function.
#include "client/network/FakeDownloadsPlugin.h"

namespace
{
[[maybe_unused]] DownloadsPluginEntry* hiddenEntry()
{
    return fakeDownloadsPluginEntry(true);
}
} // namespace
