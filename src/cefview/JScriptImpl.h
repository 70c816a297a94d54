// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefFrame.h"
#include "wba/JScript.h"

namespace WBA
{

/** Calls page functions of one frame through the renderer side; any host thread. */
class JScriptImpl : public JScript
{
public:
    /** Names of the call and answer messages between the two sides. */
    static constexpr wchar_t CallMessage[] = L"ExecuteJsFunction";

    explicit JScriptImpl(CefRefPtr<CefFrame> frame);

    /** Arguments after the first that cannot be carried are dropped; false when the call was not sent. */
    bool ExecuteJsFunction(const std::wstring& objectPath, const std::wstring& functionName,
        const std::vector<JsValue>* arguments, std::shared_ptr<JsFunctionCallback> callback,
        const void* userToken) override;

    /** A user token as text: 16 upper-case hexadecimal digits. */
    static std::wstring tokenText(const void* userToken);
    /** The user token of that text; null for malformed text. */
    static const void* tokenOf(const std::wstring& text);

private:
    CefRefPtr<CefFrame> m_frame;
};

} // namespace WBA
