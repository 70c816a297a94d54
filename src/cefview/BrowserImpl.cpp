// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/BrowserImpl.h"

#include "cefview/BrowserHostImpl.h"
#include "cefview/FrameImpl.h"
#include "cefview/ProcessMessageImpl.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefFrame.h"

namespace WBA
{

BrowserImpl::BrowserImpl(CefRefPtr<CefBrowser> browser)
    : m_browser(std::move(browser))
{
}

bool BrowserImpl::IsSame(std::shared_ptr<Browser> other)
{
    // Views are made fresh per callback, so pointer equality means nothing; two views count as one
    // browser when their engine identifiers match. A null or foreign Browser gives false.
    const auto impl = std::dynamic_pointer_cast<BrowserImpl>(other);
    return impl && impl->m_browser->GetIdentifier() == m_browser->GetIdentifier();
}

std::shared_ptr<Frame> BrowserImpl::GetMainFrame()
{
    CefRefPtr<CefFrame> frame = m_browser->GetMainFrame();
    // Null when the engine has no main frame; otherwise each call gives a new view.
    return frame ? std::make_shared<FrameImpl>(frame) : nullptr;
}

std::shared_ptr<BrowserHost> BrowserImpl::GetHost()
{
    CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
    return host ? std::make_shared<BrowserHostImpl>(host) : nullptr;
}

bool BrowserImpl::CanGoBack()
{
    return m_browser->CanGoBack();
}

bool BrowserImpl::CanGoForward()
{
    return m_browser->CanGoForward();
}

SendResult BrowserImpl::SendProcessMessage(ProcessId target, std::shared_ptr<ProcessMessage> message)
{
    SendResult result;
    const auto impl = std::dynamic_pointer_cast<ProcessMessageImpl>(message);
    // A message this adapter did not make, or any target but Browser or Renderer, returns the
    // default-constructed result without sending anything.
    if (!impl || (target != ProcessId::Browser && target != ProcessId::Renderer)) {
        return result;
    }
    const CefProcessId process = target == ProcessId::Browser ? PID_BROWSER : PID_RENDERER;
    // Code 0 when the engine accepts the message, 1 when it refuses it.
    result.code = m_browser->SendProcessMessage(process, impl->message()) ? 0 : 1;
    return result;
}

CefRefPtr<CefBrowser> BrowserImpl::browser() const
{
    return m_browser;
}

} // namespace WBA
