// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

namespace WBA
{

/** The page context of a wrapped page object; Enter and Exit bracket every use of page objects. */
class JsContext
{
public:
    virtual ~JsContext() = default;
    /** Enters the page context and takes its (non-recursive) lock; false when the context is gone. */
    virtual bool Enter() = 0;
    /** Leaves the context and releases its lock; once after each successful Enter, on the same thread. */
    virtual bool Exit() = 0;
};

} // namespace WBA
