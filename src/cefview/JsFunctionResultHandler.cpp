// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsFunctionResultHandler.h"

#include <vector>

#include "cefview/JScriptImpl.h"
#include "cefview/JsFunctionCallbackRegistry.h"
#include "cefview/ProcessMessageArguments.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsValue.h"

namespace WBA
{

namespace
{

// Index 5 holds the optional result, after path, name, the two tokens and the success flag.
constexpr std::size_t kResultIndex = 5;

} // namespace

bool JsFunctionResultHandler::handle(const CefRefPtr<CefProcessMessage>& message)
{
    const CefRefPtr<CefListValue> list = message->GetArgumentList();
    // Five entries are needed because the success flag at index 4 is read below.
    if (list->GetSize() < kResultIndex) {
        return false;
    }
    const std::wstring path = list->GetString(0);
    const std::wstring name = list->GetString(1);
    const std::shared_ptr<JsFunctionCallback> callback
        = JsFunctionCallbackRegistry::instance().take(list->GetString(2));
    // An unknown, stale, repeated or NoCallback token means nobody waits; the message is consumed
    // without a call.
    if (!callback) {
        return true;
    }
    const void* userToken = JScriptImpl::tokenOf(list->GetString(3));
    const bool success = list->GetBool(4);
    JsValue result;
    if (success && list->GetSize() > kResultIndex) {
        // Only the one value at its index counts.
        CefRefPtr<CefListValue> value = list->Copy();
        // The copy is cut to end at index 5 so read sees that one value and nothing after it.
        value->SetSize(kResultIndex + 1);
        std::vector<JsValue> values;
        if (ProcessMessageArguments::read(*value, kResultIndex, values) && !values.empty()) {
            result = values.front();
        }
    }
    // A failed call, a missing result or an unreadable one all reach the callback with an empty
    // JsValue.
    callback->OnResult(path, name, success, result, userToken);
    return true;
}

} // namespace WBA
