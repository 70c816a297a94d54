// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "wba/Constants.h"

namespace WBA
{

/** The host's proxy instruction for the engine; implemented by the host, asked while the engine starts. */
class ProxySettings
{
public:
    virtual ~ProxySettings() = default;
    /** Fills mode and server (used only with FixedServer); false means no instruction, the engine keeps its default. */
    virtual bool Get(ProxyMode& mode, std::wstring& server) = 0;
};

} // namespace WBA
