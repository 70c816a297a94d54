// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsFunctionExecutor.h"

#include <cerrno>
#include <cwchar>

#include "cefview/JsFunctionCallbackRegistry.h"
#include "engine/CefFrame.h"
#include "engine/CefV8Value.h"
#include "wba/JsObjectPath.h"

namespace WBA
{

namespace
{

// Frame, path, function and the two tokens come before the call's own arguments.
constexpr std::size_t kFixedArguments = 5;

// Decimal text only, as JScriptImpl writes it: "12" gives 12, while "12x" fails on the trailing
// character and an out-of-range value fails through errno.
bool parseFrameId(const std::wstring& text, std::int64_t& id)
{
    if (text.empty()) {
        return false;
    }
    // Cleared first, since wcstoll sets errno only on failure and an older value would fail a good
    // id.
    errno = 0;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != L'\0') {
        return false;
    }
    id = value;
    return true;
}

// Values from index 5 onward become page values in order; any entry of another type aborts the
// whole call, so no partial argument list reaches the page.
bool pageArguments(const CefListValue& list, CefV8Value::CefV8ValueList& values)
{
    for (std::size_t index = kFixedArguments; index < list.GetSize(); ++index) {
        switch (list.GetType(index)) {
        case VTYPE_BOOL:
            values.push_back(CefV8Value::CreateBool(list.GetBool(index)));
            break;
        case VTYPE_INT:
            values.push_back(CefV8Value::CreateInt(list.GetInt(index)));
            break;
        case VTYPE_DOUBLE:
            values.push_back(CefV8Value::CreateDouble(list.GetDouble(index)));
            break;
        case VTYPE_STRING:
            values.push_back(CefV8Value::CreateString(list.GetString(index)));
            break;
        default:
            return false;
        }
    }
    return true;
}

/** Calls path.name in the context; null when the path breaks, the function is missing or throws. */
CefRefPtr<CefV8Value> call(const CefRefPtr<CefV8Context>& context, const std::wstring& path, const std::wstring& name,
    const CefV8Value::CefV8ValueList& arguments)
{
    // Each path piece must exist on the previous object: for pieces a and b and name f, it walks
    // global.a, then .b, and calls f on that object.
    CefRefPtr<CefV8Value> object = context->GetGlobal();
    for (const std::wstring& piece : JsObjectPath::split(path)) {
        if (!object || !object->HasValue(piece)) {
            return nullptr;
        }
        object = object->GetValue(piece);
    }
    if (!object || !object->HasValue(name)) {
        return nullptr;
    }
    const CefRefPtr<CefV8Value> function = object->GetValue(name);
    if (!function || !function->IsFunction()) {
        return nullptr;
    }
    // The function runs with the last object reached as this.
    return function->ExecuteFunctionWithContext(context, object, arguments);
}

// Writes only index 5; a null reference, undefined or a value of any other type (object, array,
// null) leaves the answer without a result.
void setResult(CefListValue& list, const CefRefPtr<CefV8Value>& value)
{
    constexpr std::size_t index = kFixedArguments;
    if (!value || value->IsUndefined()) {
        return;
    }
    // Whichever check matches first decides the type carried, so this order matters for numbers.
    if (value->IsString()) {
        list.SetString(index, value->GetStringValue());
    } else if (value->IsBool()) {
        list.SetBool(index, value->GetBoolValue());
    } else if (value->IsDouble()) {
        list.SetDouble(index, value->GetDoubleValue());
    } else if (value->IsInt()) {
        list.SetInt(index, value->GetIntValue());
    }
}

} // namespace

bool JsFunctionExecutor::execute(const CefRefPtr<CefBrowser>& browser, const CefRefPtr<CefProcessMessage>& message)
{
    const CefRefPtr<CefListValue> request = message->GetArgumentList();
    // The user token at index 4 is read below, so a shorter call is no call.
    if (!browser || request->GetSize() < kFixedArguments) {
        return false;
    }
    std::int64_t frameId = 0;
    // A malformed id or a frame the browser no longer has drops the call without an answer.
    const CefRefPtr<CefFrame> frame
        = parseFrameId(request->GetString(0), frameId) ? browser->GetFrame(frameId) : nullptr;
    if (!frame) {
        return false;
    }
    const std::wstring path = request->GetString(1);
    const std::wstring name = request->GetString(2);
    CefV8Value::CefV8ValueList arguments;
    // Unsupported arguments also drop the call, before any page code runs.
    if (!pageArguments(*request, arguments)) {
        return false;
    }

    CefRefPtr<CefV8Value> returned;
    // A missing or unenterable context is not a drop: the answer still goes back, with success
    // false, so the host's callback hears of it.
    if (const CefRefPtr<CefV8Context> context = frame->GetV8Context()) {
        if (context->Enter()) {
            returned = call(context, path, name, arguments);
            // Exit pairs with the successful Enter and runs even when the call gave null.
            context->Exit();
        }
    }

    // Answer layout: 0 path, 1 name, 2 callback token, 3 user token, 4 success, 5 optional result;
    // both tokens return unchanged so the browser side can find its callback.
    CefRefPtr<CefProcessMessage> answer = CefProcessMessage::Create(ResultMessage);
    CefRefPtr<CefListValue> list = answer->GetArgumentList();
    list->SetString(0, path);
    list->SetString(1, name);
    list->SetString(2, request->GetString(3));
    list->SetString(3, request->GetString(4));
    list->SetBool(4, returned != nullptr);
    setResult(*list, returned);
    // The send's result is ignored; true below only means an answer was attempted.
    browser->SendProcessMessage(PID_BROWSER, answer);
    return true;
}

} // namespace WBA
