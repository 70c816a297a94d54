// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/JScript.h"
#include "webcontrol/WebBrowser2.h"

/**
 * Calls functions of one frame's page through its document's script object, synchronously: the
 * outcome reaches the callback before ExecuteJsFunction returns. Host's thread.
 */
class kesWbaJScriptImpl : public WBA::JScript
{
public:
    /** Keeps a reference to webBrowser (may be null: no document). */
    explicit kesWbaJScriptImpl(IWebBrowser2* webBrowser);
    ~kesWbaJScriptImpl() override;
    kesWbaJScriptImpl(const kesWbaJScriptImpl&) = delete;
    kesWbaJScriptImpl& operator=(const kesWbaJScriptImpl&) = delete;

    /** False, without calling back, when the frame shows no HTML document; else true after the callback. */
    bool ExecuteJsFunction(const std::wstring& objectPath, const std::wstring& functionName,
        const std::vector<WBA::JsValue>* arguments, std::shared_ptr<WBA::JsFunctionCallback> callback,
        const void* userToken) override;

private:
    IWebBrowser2* webBrowser;
};
