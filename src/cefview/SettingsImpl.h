// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefSettings.h"
#include "wba/Settings.h"

namespace WBA
{

/**
 * Engine settings: single process, no sandbox, the engine's own message loop, no command-line
 * configuration and no engine log, plus what the host sets.
 */
class SettingsImpl : public Settings
{
public:
    SettingsImpl();

    void SetCachePath(const std::wstring& path) override;
    void SetUserAgent(const std::wstring& userAgent) override;
    void SetProductVersion(const std::wstring& productVersion) override;
    bool SetRemoteDebuggingPort(std::int32_t port) override;
    void SetBrowserSubprocessPath(const std::wstring& path) override;

    const CefSettings& settings() const;

private:
    CefSettings m_settings;
};

} // namespace WBA
