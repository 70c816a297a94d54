// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/BrowserHostImpl.h"

#include "wba/WindowHandleImpl.h"

namespace WBA
{

// Holds a reference to the engine host, keeping it alive as long as this view.
BrowserHostImpl::BrowserHostImpl(CefRefPtr<CefBrowserHost> host)
    : m_host(std::move(host))
{
}

std::shared_ptr<WindowHandle> BrowserHostImpl::GetWindowHandle()
{
    // Each call wraps the engine's current window handle in a new object.
    return std::make_shared<WindowHandleImpl>(m_host->GetWindowHandle());
}

bool BrowserHostImpl::SetExternalJsObject(std::shared_ptr<JsObject> /*object*/)
{
    return false;
}

void BrowserHostImpl::CloseBrowser(bool force)
{
    m_host->CloseBrowser(force);
}

void BrowserHostImpl::NotifyMoveOrResizeStarted()
{
    m_host->NotifyMoveOrResizeStarted();
}

} // namespace WBA
