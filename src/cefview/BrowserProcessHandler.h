// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

#include "engine/CefBrowserProcessHandler.h"
#include "wba/SchemeInfo.h"

namespace WBA
{

/** The engine's browser-side events of an application object: the scheme factories go in once the engine runs. */
class BrowserProcessHandler : public CefBrowserProcessHandler
{
public:
    explicit BrowserProcessHandler(std::vector<SchemeInfo> schemes);

    /** Registers a factory for each scheme record, in the order the host added them. */
    void OnContextInitialized() override;

private:
    std::vector<SchemeInfo> m_schemes;
};

} // namespace WBA
