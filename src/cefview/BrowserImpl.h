// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBrowser.h"
#include "wba/Browser.h"

namespace WBA
{

/** A host's view of one engine browser; made fresh for every callback that hands one out. */
class BrowserImpl : public Browser
{
public:
    explicit BrowserImpl(CefRefPtr<CefBrowser> browser);

    bool IsSame(std::shared_ptr<Browser> other) override;
    std::shared_ptr<Frame> GetMainFrame() override;
    std::shared_ptr<BrowserHost> GetHost() override;
    bool CanGoBack() override;
    bool CanGoForward() override;
    SendResult SendProcessMessage(ProcessId target, std::shared_ptr<ProcessMessage> message) override;

    CefRefPtr<CefBrowser> browser() const;

private:
    CefRefPtr<CefBrowser> m_browser;
};

} // namespace WBA
