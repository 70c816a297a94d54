// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/BrowserSettings.h"

/** Per-browser settings of the IE adapter: none takes effect, the control keeps its own defaults. */
class kesWbaBrowserSettingsImpl : public WBA::BrowserSettings
{
public:
    void SetUniversalAccessFromFileUrls(bool enabled) override;
    void SetFileAccessFromFileUrls(bool enabled) override;
    void SetWebSecurityDisabled(bool disabled) override;
};
