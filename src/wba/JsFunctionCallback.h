// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

namespace WBA
{

struct JsValue;

/** Receives the outcome of JScript::ExecuteJsFunction; implemented by the host, called on an engine thread. */
class JsFunctionCallback
{
public:
    virtual ~JsFunctionCallback() = default;
    /** success: the function was found and ran without throwing; result is Empty when it gave no plain value. */
    virtual void OnResult(const std::wstring& objectPath, const std::wstring& functionName, bool success,
        const JsValue& result, const void* userToken)
        = 0;
};

} // namespace WBA
