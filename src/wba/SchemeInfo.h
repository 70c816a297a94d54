// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

namespace WBA
{

class SchemeHandlerFactory;

/** One custom URL scheme a host registers with an adapter, with the factory that serves it. */
struct SchemeInfo
{
    /** Scheme name without the colon. */
    std::wstring scheme;
    /** Host the factory is registered for; empty means every host of the scheme. */
    std::wstring domain;
    std::shared_ptr<SchemeHandlerFactory> factory;
    /** The scheme follows the standard URL syntax (authority, host, path). */
    bool isStandard = false;
    /** The scheme is treated like a local file scheme. */
    bool isLocal = false;
    /** Pages of the scheme may be shown only by pages of the same scheme. */
    bool isDisplayIsolated = false;
};

} // namespace WBA
