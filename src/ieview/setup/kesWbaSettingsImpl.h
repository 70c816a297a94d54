// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "wba/Settings.h"

/** Engine settings of the IE adapter: the user agent and product version that Initialize applies. */
class kesWbaSettingsImpl : public WBA::Settings
{
public:
    /** Stored, never read: the control keeps its cache where the system does. */
    void SetCachePath(const std::wstring& path) override;
    void SetUserAgent(const std::wstring& userAgent) override;
    void SetProductVersion(const std::wstring& productVersion) override;
    /** The control offers no remote debugging: nothing is stored, false. */
    bool SetRemoteDebuggingPort(std::int32_t port) override;
    /** The control runs no engine sub-processes: does nothing. */
    void SetBrowserSubprocessPath(const std::wstring& path) override;

    std::wstring userAgent() const;
    std::wstring productVersion() const;

private:
    std::wstring m_userAgent;
    std::wstring m_productVersion;
    std::wstring m_cachePath;
};
