// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/SettingsImpl.h"

namespace WBA
{

SettingsImpl::SettingsImpl()
{
    // These defaults are set only here and no setter touches them, so they hold in every
    // settings() result.
    m_settings.single_process = 1;
    m_settings.no_sandbox = 1;
    m_settings.multi_threaded_message_loop = 1;
    m_settings.command_line_args_disabled = 1;
    m_settings.log_severity = LOGSEVERITY_DISABLE;
}

void SettingsImpl::SetCachePath(const std::wstring& path)
{
    m_settings.cache_path = path;
}

void SettingsImpl::SetUserAgent(const std::wstring& userAgent)
{
    m_settings.user_agent = userAgent;
}

void SettingsImpl::SetProductVersion(const std::wstring& productVersion)
{
    m_settings.product_version = productVersion;
}

bool SettingsImpl::SetRemoteDebuggingPort(std::int32_t port)
{
    // The port is stored unchecked and the call always returns true, even for 0 or a value outside
    // the port range.
    m_settings.remote_debugging_port = port;
    return true;
}

void SettingsImpl::SetBrowserSubprocessPath(const std::wstring& path)
{
    m_settings.browser_subprocess_path = path;
}

// Returns a reference to the live struct, so setter calls made later show through it.
const CefSettings& SettingsImpl::settings() const
{
    return m_settings;
}

} // namespace WBA
