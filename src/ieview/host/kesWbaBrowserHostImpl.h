// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ieview/host/kesBrowserHostWindow.h"
#include "ieview/host/kesIeWebBrowserEventsReceiver.h"
#include "wba/BrowserHost.h"

namespace WBA
{
class App;
class Browser;
class Client;
class Frame;
} // namespace WBA

class kesWbaBrowserImpl;
class kesWbaIDocHostUIHandlerDispatchImpl;
class kesWebBrowserContainerSite;
class kesWindowsMessagePreProcessManager;

/**
 * One IE browser: its host window with the WebBrowser control, the control's events turned into
 * calls of the host program's handlers, and closing. Lives as long as a browser object holds it;
 * knows its browser only weakly. Host's thread.
 */
class kesWbaBrowserHostImpl : public WBA::BrowserHost,
                              public std::enable_shared_from_this<kesWbaBrowserHostImpl>,
                              public kesIeWebBrowserEventsReceiver
{
public:
    kesWbaBrowserHostImpl(std::shared_ptr<WBA::App> app, std::shared_ptr<WBA::Client> client,
        std::weak_ptr<kesWindowsMessagePreProcessManager> preProcessors);
    ~kesWbaBrowserHostImpl() override;
    kesWbaBrowserHostImpl(const kesWbaBrowserHostImpl&) = delete;
    kesWbaBrowserHostImpl& operator=(const kesWbaBrowserHostImpl&) = delete;

    /**
     * The creation steps: the window at rect (left, top, right, bottom) under parent (0: top-level),
     * the control with its site, UI handler and events, the browser reported to the client, and a
     * first navigation to url unless it is empty or "about:blank". False when a step failed.
     */
    bool create(HWND parent, const RECT& rect, const std::wstring& url);

    std::shared_ptr<WBA::WindowHandle> GetWindowHandle() override;
    bool SetExternalJsObject(std::shared_ptr<WBA::JsObject> object) override;
    void CloseBrowser(bool force) override;
    void NotifyMoveOrResizeStarted() override;

    HRESULT BeforeNavigate2(IDispatch* dispatch, VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
        VARIANT* headers, VARIANT_BOOL* cancel) override;
    HRESULT NavigateComplete2(IDispatch* dispatch, VARIANT* url) override;
    HRESULT NavigateError(
        IDispatch* dispatch, VARIANT* url, VARIANT* targetFrame, VARIANT* statusCode, VARIANT_BOOL* cancel) override;
    HRESULT DocumentComplete(IDispatch* dispatch, VARIANT* url) override;
    HRESULT NewWindow3(IDispatch** dispatch, VARIANT_BOOL* cancel, DWORD flags, BSTR contextUrl, BSTR url) override;
    HRESULT WindowClosing(VARIANT_BOOL isChild, VARIANT_BOOL* cancel) override;

protected:
    std::shared_ptr<void> holdDuringEvent() override;

private:
    using BrowserAndFrame = std::pair<std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>>;

    void registerServerWindow();
    BrowserAndFrame browserAndFrameOf(IDispatch* dispatch);
    /** The window went without CloseBrowser: the browser ends as a closed one does. */
    void windowDestroyed();
    /** Steps after the handlers were told: the control, the browser object, the host's references. */
    void release(const std::shared_ptr<kesWbaBrowserImpl>& ended);

    kesBrowserHostWindow hostWindow;
    std::shared_ptr<WBA::App> app;
    std::shared_ptr<WBA::Client> client;
    std::weak_ptr<WBA::Browser> browser;
    kesWbaIDocHostUIHandlerDispatchImpl* uiHandler = nullptr;
    kesWebBrowserContainerSite* containerSite = nullptr;
    std::weak_ptr<kesWindowsMessagePreProcessManager> preProcessors;
    bool serverWindowPending = false;
    bool closing = false;
};
