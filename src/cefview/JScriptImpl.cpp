// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JScriptImpl.h"

#include <cstdint>
#include <cwchar>

#include "cefview/JsFunctionCallbackRegistry.h"
#include "cefview/ProcessMessageArguments.h"
#include "engine/CefBrowser.h"
#include "engine/CefProcessMessage.h"

namespace WBA
{

JScriptImpl::JScriptImpl(CefRefPtr<CefFrame> frame)
    : m_frame(std::move(frame))
{
}

bool JScriptImpl::ExecuteJsFunction(const std::wstring& objectPath, const std::wstring& functionName,
    const std::vector<JsValue>* arguments, std::shared_ptr<JsFunctionCallback> callback, const void* userToken)
{
    // Both must exist before a callback is registered; registering first and then failing here
    // would leave a callback that no answer ever reaches.
    const CefRefPtr<CefBrowser> browser = m_frame->GetBrowser();
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CallMessage);
    if (!browser || !message) {
        return false;
    }
    JsFunctionCallbackRegistry& registry = JsFunctionCallbackRegistry::instance();
    // Without a callback the all-zero NoCallback token travels, and the registry's take rejects
    // key 0, so the answer to such a call is dropped on arrival.
    const std::wstring token = callback ? registry.add(std::move(callback)) : JsFunctionCallbackRegistry::NoCallback;
    CefRefPtr<CefListValue> list = message->GetArgumentList();
    // Layout: 0 frame id as decimal text, 1 object path, 2 function name, 3 callback token, 4 user
    // token; the call's own values follow from index 5, where JsFunctionExecutor starts reading
    // them.
    list->SetString(0, std::to_wstring(m_frame->GetIdentifier()));
    list->SetString(1, objectPath);
    list->SetString(2, functionName);
    list->SetString(3, token);
    list->SetString(4, tokenText(userToken));
    if (arguments) {
        // Stops at the first value that cannot be carried; the call goes with those before it.
        ProcessMessageArguments::append(*list, *arguments);
    }
    const bool sent = browser->SendProcessMessage(PID_RENDERER, message);
    // Taking the callback back out keeps it from waiting forever; for NoCallback the take simply
    // finds nothing.
    if (!sent) {
        // No answer will come for it.
        registry.take(token);
    }
    return sent;
}

std::wstring JScriptImpl::tokenText(const void* userToken)
{
    wchar_t text[17] = {};
    // The pointer's bits as 16 hex digits, e.g. 0x1A2B gives 0000000000001A2B; the buffer of 17
    // holds them plus the terminator.
    std::swprintf(text, 17, L"%016llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(userToken)));
    return text;
}

const void* JScriptImpl::tokenOf(const std::wstring& text)
{
    // Text longer than 16 characters cannot have come from tokenText, and empty text has no
    // digits.
    if (text.empty() || text.size() > 16) {
        return nullptr;
    }
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text.c_str(), &end, 16);
    // Any character after the hex digits makes the whole text malformed.
    if (!end || *end != L'\0') {
        return nullptr;
    }
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(value));
}

} // namespace WBA
