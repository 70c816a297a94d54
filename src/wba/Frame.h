// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

namespace WBA
{

class JScript;
class Request;

/** One frame of an engine browser. */
class Frame
{
public:
    virtual ~Frame() = default;
    /** Navigates the frame to url. */
    virtual void LoadUrl(const std::wstring& url) = 0;
    /** Navigates with request (method, URL, body); a request of another implementation is ignored. */
    virtual void LoadRequest(std::shared_ptr<Request> request) = 0;
    /** The frame's current URL. */
    virtual std::wstring GetUrl() = 0;
    /** True for the browser's main frame. */
    virtual bool IsMain() = 0;
    /** A new script caller for this frame's page. */
    virtual std::shared_ptr<JScript> GetJScript() = 0;
};

} // namespace WBA
