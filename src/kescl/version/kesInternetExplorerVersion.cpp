// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/kesInternetExplorerVersion.h"

#include <utility>

kesInternetExplorerVersion::kesInternetExplorerVersion(std::wstring programFilesFolder)
    : m_programFilesFolder(std::move(programFilesFolder))
{
}

kesInternetExplorerVersion::~kesInternetExplorerVersion() = default;

bool kesInternetExplorerVersion::readInstalled()
{
    // Without this check the path would become "/Internet Explorer/iexplore.exe" at the filesystem
    // root, and clear() drops what an earlier load left.
    if (m_programFilesFolder.empty()) {
        clear();
        return false;
    }
    // load replaces every field itself, so this path needs no clear().
    return load(m_programFilesFolder + L"/Internet Explorer/iexplore.exe");
}
