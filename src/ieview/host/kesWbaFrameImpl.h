// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/Frame.h"
#include "webcontrol/WebBrowser2.h"

/** One frame of an IE browser: the WebBrowser object of the frame. Host's thread. */
class kesWbaFrameImpl : public WBA::Frame
{
public:
    /** Keeps a reference to webBrowser (may be null: a frame that does nothing). */
    kesWbaFrameImpl(IWebBrowser2* webBrowser, bool isMain);
    ~kesWbaFrameImpl() override;
    kesWbaFrameImpl(const kesWbaFrameImpl&) = delete;
    kesWbaFrameImpl& operator=(const kesWbaFrameImpl&) = delete;

    void LoadUrl(const std::wstring& url) override;
    /** Posts a body of at least one byte as a form; the request's method is not used. */
    void LoadRequest(std::shared_ptr<WBA::Request> request) override;
    std::wstring GetUrl() override;
    bool IsMain() override;
    std::shared_ptr<WBA::JScript> GetJScript() override;

private:
    IWebBrowser2* webBrowser;
    bool isMain;
};
