// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBrowser.h"
#include "engine/CefProcessMessage.h"

namespace WBA
{

/**
 * Runs an "ExecuteJsFunction" call on the renderer side: finds the frame, follows the object
 * path from the page's global object, calls the function with the carried plain values and
 * sends "ExecuteJsFunctionResult" back. Calls that cannot be made as asked get no answer.
 */
class JsFunctionExecutor
{
public:
    static constexpr wchar_t ResultMessage[] = L"ExecuteJsFunctionResult";

    /** False when the call was dropped without an answer. */
    static bool execute(const CefRefPtr<CefBrowser>& browser, const CefRefPtr<CefProcessMessage>& message);
};

} // namespace WBA
