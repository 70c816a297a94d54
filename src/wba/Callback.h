// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

namespace WBA
{

/** Continue or cancel of an asynchronous resource request; may be called from any thread. */
class Callback
{
public:
    virtual ~Callback() = default;
    /** Abandons the request. */
    virtual void Cancel() = 0;
    /** The response headers are ready, or more data can be read. */
    virtual void Continue() = 0;
};

} // namespace WBA
