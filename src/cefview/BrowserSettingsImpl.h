// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBrowserSettings.h"
#include "wba/BrowserSettings.h"

namespace WBA
{

/** Per-browser settings: the engine's defaults, plug-ins off, and the three access switches. */
class BrowserSettingsImpl : public BrowserSettings
{
public:
    BrowserSettingsImpl();
    /** Starts from the adapter's defaults, then takes every field of the engine's settings. */
    explicit BrowserSettingsImpl(const CefBrowserSettings& settings);

    void SetUniversalAccessFromFileUrls(bool enabled) override;
    void SetFileAccessFromFileUrls(bool enabled) override;
    void SetWebSecurityDisabled(bool disabled) override;

    const CefBrowserSettings& settings() const;

private:
    CefBrowserSettings m_settings;
};

} // namespace WBA
