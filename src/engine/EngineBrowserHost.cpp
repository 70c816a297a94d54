// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineBrowserHost.h"

#include "engine/CefEngineApi.h"
#include "engine/EngineTask.h"
#include "engine/EngineView.h"

EngineBrowserHost::EngineBrowserHost(CefRefPtr<EngineBrowser> browser)
    : m_browser(std::move(browser))
{
}

CefRefPtr<CefBrowser> EngineBrowserHost::GetBrowser()
{
    return m_browser;
}

void EngineBrowserHost::CloseBrowser(bool forceClose)
{
    // Always later, from the event loop: the caller may be inside one of the browser's own events.
    CefRefPtr<EngineBrowser> browser = m_browser;
    CefPostTask(TID_UI, new EngineTask([browser, forceClose]() { browser->close(forceClose); }));
}

CefWindowHandle EngineBrowserHost::GetWindowHandle()
{
    EngineView* view = m_browser->isOpen() ? m_browser->view() : nullptr;
    return view ? static_cast<CefWindowHandle>(view->winId()) : 0;
}

void EngineBrowserHost::NotifyMoveOrResizeStarted()
{
    // The view follows its window itself; nothing is cached that a move would invalidate.
}
