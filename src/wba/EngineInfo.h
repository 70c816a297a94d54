// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

namespace WBA
{

/** The browser engine behind an adapter, as the adapter reports it. */
struct EngineInfo
{
    /** Display name of the engine. */
    std::wstring name;
    /** "CEF" or "IE"; hosts compare it to pick engine-specific behaviour. */
    std::wstring shortName;
    /** Dotted engine version. */
    std::wstring version;
};

} // namespace WBA
