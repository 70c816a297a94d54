// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefFrame.h"
#include "wba/Frame.h"

namespace WBA
{

/** A host's view of one engine frame. */
class FrameImpl : public Frame
{
public:
    explicit FrameImpl(CefRefPtr<CefFrame> frame);

    void LoadUrl(const std::wstring& url) override;
    /** Stops the browser's current load first; a request this adapter did not make loads nothing. */
    void LoadRequest(std::shared_ptr<Request> request) override;
    std::wstring GetUrl() override;
    bool IsMain() override;
    std::shared_ptr<JScript> GetJScript() override;

private:
    CefRefPtr<CefFrame> m_frame;
};

} // namespace WBA
