// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefProcessMessage.h"

namespace WBA
{

/**
 * Takes an "ExecuteJsFunctionResult" on the browser side and hands the outcome to the callback
 * its token names; answers for unknown tokens are dropped. Engine UI thread.
 */
class JsFunctionResultHandler
{
public:
    /** False for a message too short to be an answer. */
    static bool handle(const CefRefPtr<CefProcessMessage>& message);
};

} // namespace WBA
