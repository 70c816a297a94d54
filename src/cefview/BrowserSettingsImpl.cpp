// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/BrowserSettingsImpl.h"

namespace WBA
{

namespace
{

cef_state_t stateOf(bool enabled)
{
    return enabled ? STATE_ENABLED : STATE_DISABLED;
}

} // namespace

BrowserSettingsImpl::BrowserSettingsImpl()
{
    // Plug-ins are switched off from Windows 8 (version 6.2) on; every system this adapter runs on
    // counts as that recent.
    m_settings.plugins = STATE_DISABLED;
}

BrowserSettingsImpl::BrowserSettingsImpl(const CefBrowserSettings& settings)
    : BrowserSettingsImpl()
{
    m_settings = settings;
}

void BrowserSettingsImpl::SetUniversalAccessFromFileUrls(bool enabled)
{
    m_settings.universal_access_from_file_urls = stateOf(enabled);
}

void BrowserSettingsImpl::SetFileAccessFromFileUrls(bool enabled)
{
    m_settings.file_access_from_file_urls = stateOf(enabled);
}

void BrowserSettingsImpl::SetWebSecurityDisabled(bool disabled)
{
    m_settings.web_security = stateOf(!disabled);
}

const CefBrowserSettings& BrowserSettingsImpl::settings() const
{
    return m_settings;
}

} // namespace WBA
