// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/setup/kesWbaSettingsImpl.h"

// The path is kept only; neither getter below returns it.
void kesWbaSettingsImpl::SetCachePath(const std::wstring& path)
{
    m_cachePath = path;
}

void kesWbaSettingsImpl::SetUserAgent(const std::wstring& userAgent)
{
    m_userAgent = userAgent;
}

void kesWbaSettingsImpl::SetProductVersion(const std::wstring& productVersion)
{
    m_productVersion = productVersion;
}

// Returns false every time, so a caller can tell the port was not taken.
bool kesWbaSettingsImpl::SetRemoteDebuggingPort(std::int32_t /*port*/)
{
    return false;
}

// The path is accepted and dropped; nothing is stored.
void kesWbaSettingsImpl::SetBrowserSubprocessPath(const std::wstring& /*path*/)
{
}

// Empty until SetUserAgent has been called.
std::wstring kesWbaSettingsImpl::userAgent() const
{
    return m_userAgent;
}

std::wstring kesWbaSettingsImpl::productVersion() const
{
    return m_productVersion;
}
