// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

namespace WBA
{

/** Per-browser settings with the adapter's defaults; a setting never set keeps the engine's default. */
class BrowserSettings
{
public:
    virtual ~BrowserSettings() = default;
    /** Pages from file URLs may read any origin. */
    virtual void SetUniversalAccessFromFileUrls(bool enabled) = 0;
    /** Pages from file URLs may read other file URLs. */
    virtual void SetFileAccessFromFileUrls(bool enabled) = 0;
    /** True switches same-origin checks off. */
    virtual void SetWebSecurityDisabled(bool disabled) = 0;
};

} // namespace WBA
