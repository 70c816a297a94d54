// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/FrameImpl.h"

#include "cefview/JScriptImpl.h"
#include "cefview/RequestImpl.h"
#include "engine/CefBrowser.h"

namespace WBA
{

// Holds a reference to the engine frame for as long as this view lives.
FrameImpl::FrameImpl(CefRefPtr<CefFrame> frame)
    : m_frame(std::move(frame))
{
}

void FrameImpl::LoadUrl(const std::wstring& url)
{
    m_frame->LoadURL(url);
}

void FrameImpl::LoadRequest(std::shared_ptr<Request> request)
{
    // The browser's current load is stopped before the request type is checked, so a foreign
    // request still stops it.
    if (CefRefPtr<CefBrowser> browser = m_frame->GetBrowser()) {
        browser->StopLoad();
    }
    if (const auto own = std::dynamic_pointer_cast<RequestImpl>(request)) {
        m_frame->LoadRequest(own->request());
    }
}

std::wstring FrameImpl::GetUrl()
{
    return m_frame->GetURL();
}

bool FrameImpl::IsMain()
{
    return m_frame->IsMain();
}

std::shared_ptr<JScript> FrameImpl::GetJScript()
{
    // Each call gives a new script view bound to this frame.
    return std::make_shared<JScriptImpl>(m_frame);
}

} // namespace WBA
