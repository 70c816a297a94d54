// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/Browser.h"
#include "wba/kesWbaIeBrowser.h"
#include "webcontrol/WebBrowser2.h"

class kesIeWebBrowserEventsReceiver;

/**
 * A browser object of an IE browser: the WebBrowser object of the top-level control, or of a
 * sub-frame with the top-level one beside it. Holds its host strongly, so the host lives as long
 * as the host program keeps a browser object. Host's thread.
 */
class kesWbaBrowserImpl : public WBA::Browser, public kesWbaIeBrowser
{
public:
    /** Keeps references to webBrowser and topLevelBrowser (null unless webBrowser is a sub-frame's). */
    kesWbaBrowserImpl(std::shared_ptr<WBA::BrowserHost> host, IWebBrowser2* webBrowser, IWebBrowser2* topLevelBrowser,
        std::shared_ptr<kesIeWebBrowserEventsReceiver> eventsReceiver);
    ~kesWbaBrowserImpl() override;
    kesWbaBrowserImpl(const kesWbaBrowserImpl&) = delete;
    kesWbaBrowserImpl& operator=(const kesWbaBrowserImpl&) = delete;

    bool IsSame(std::shared_ptr<WBA::Browser> other) override;
    /** Null once the browser was closed. */
    std::shared_ptr<WBA::Frame> GetMainFrame() override;
    std::shared_ptr<WBA::BrowserHost> GetHost() override;
    bool CanGoBack() override;
    bool CanGoForward() override;
    WBA::SendResult SendProcessMessage(WBA::ProcessId target, std::shared_ptr<WBA::ProcessMessage> message) override;
    void SetSilent(bool silent) override;

    /** The control this object wraps, borrowed; null once detached. */
    IWebBrowser2* control() const;
    /** The browser closed: the object lets go of its control and its host. */
    void detach();

private:
    std::shared_ptr<WBA::BrowserHost> host;
    IWebBrowser2* webBrowser;
    IWebBrowser2* topLevelBrowser;
    std::shared_ptr<kesIeWebBrowserEventsReceiver> eventsReceiver;
};
