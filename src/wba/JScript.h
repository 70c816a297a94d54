// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace WBA
{

class JsFunctionCallback;
struct JsValue;

/**
 * Calls page functions of one frame. The object path is a dot-separated chain of property names
 * from the page's global object (empty: the global object itself), see JsObjectPath.
 */
class JScript
{
public:
    virtual ~JScript() = default;
    /** Calls objectPath.functionName with arguments (null for none); the outcome goes to callback, if any. */
    virtual bool ExecuteJsFunction(const std::wstring& objectPath, const std::wstring& functionName,
        const std::vector<JsValue>* arguments, std::shared_ptr<JsFunctionCallback> callback, const void* userToken)
        = 0;
};

} // namespace WBA
