// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/UwpAppInfo.h"

#include <cstdlib>
#include <string>

#include "uwpbridge/TextConversion.h"

namespace
{
/** The variable's value; empty when it is not set. */
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
} // namespace

bool UwpAppInfo::isPackaged()
{
    // Flatpak names the sandboxed application in every process it starts.
    const std::string id = environment("FLATPAK_ID");
    return !id.empty() && id.size() < kPackageIdBufferSize;
}

std::wstring UwpAppInfo::folderPath(int kind)
{
    const char* variable = nullptr;
    switch (kind) {
    case LocalFolder:
        variable = "XDG_DATA_HOME";
        break;
    case RoamingFolder:
        variable = "XDG_CONFIG_HOME";
        break;
    case TemporaryFolder:
        variable = "XDG_CACHE_HOME";
        break;
    default:
        return {};
    }
    if (!isPackaged()) {
        return {};
    }
    // Inside the sandbox these point at the application's own folders; a relative value is no
    // folder at all.
    const std::string path = environment(variable);
    if (path.empty() || path.front() != '/') {
        return {};
    }
    return TextConversion::toWide(path);
}
