// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/version/WinBinaryFileVersionInfo.h"

/**
 * The version resource of the installed Internet Explorer, looked up in a configured
 * program-files folder. Without a folder (the default here) no Internet Explorer is found.
 */
class kesInternetExplorerVersion : public WinBinaryFileVersionInfo
{
public:
    explicit kesInternetExplorerVersion(std::wstring programFilesFolder = {});
    ~kesInternetExplorerVersion() override;

    /** Loads "Internet Explorer/iexplore.exe" under the folder; false when there is none. */
    bool readInstalled();

private:
    std::wstring m_programFilesFolder;
};
