// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

namespace WBA
{

/** Engine settings, made by Entry::CreateSettings with the adapter's defaults; effective through Initialize. */
class Settings
{
public:
    virtual ~Settings() = default;
    /** Folder for the engine's cache and storage. */
    virtual void SetCachePath(const std::wstring& path) = 0;
    /** The whole user-agent text. */
    virtual void SetUserAgent(const std::wstring& userAgent) = 0;
    /** Product token of the engine's default user agent. */
    virtual void SetProductVersion(const std::wstring& productVersion) = 0;
    /** True when the adapter supports remote debugging and stored the port. */
    virtual bool SetRemoteDebuggingPort(std::int32_t port) = 0;
    /** Executable for the engine's sub-processes. */
    virtual void SetBrowserSubprocessPath(const std::wstring& path) = 0;
};

} // namespace WBA
