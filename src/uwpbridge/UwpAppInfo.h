// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>

#include "kescl/notifications/AbstractUwpAppInfo.h"

/**
 * The installation as a packaged app. Here the package is a Flatpak sandbox: its application id
 * stands for the package id, and the sandbox's own data, configuration and cache folders for the
 * package's local, roaming and temporary folders. Read fresh on each call; any thread.
 */
class UwpAppInfo : public AbstractUwpAppInfo
{
public:
    /** Kinds of folder that folderPath knows. */
    enum FolderKind
    {
        LocalFolder = 0,
        RoamingFolder = 1,
        TemporaryFolder = 2,
    };

    /** The longest package id that counts, in bytes with its terminating NUL. */
    static constexpr std::size_t kPackageIdBufferSize = 1000;

    bool isPackaged() override;
    std::wstring folderPath(int kind) override;
};
