// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

namespace WBA
{

class Browser;
class Frame;
class Request;
class ResourceHandler;

/** Navigations and resource requests of a browser. */
class RequestHandler
{
public:
    virtual ~RequestHandler() = default;
    /** UI thread, before a navigation in the browser process; true cancels it. */
    virtual bool OnBeforeBrowse(
        std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame, std::shared_ptr<Request> request)
        = 0;
    /** IO thread, before any resource request is sent; true cancels it. */
    virtual bool OnBeforeResourceLoad(std::shared_ptr<Request> request) = 0;
    /** IO thread: a handler that serves the request instead of the network, or null. */
    virtual std::shared_ptr<ResourceHandler> GetResourceHandler(std::shared_ptr<Request> request) = 0;
    /** IO thread: a redirect to newUrl; a changed newUrl becomes the target. */
    virtual void OnResourceRedirect(std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame,
        const std::wstring& requestUrl, std::wstring& newUrl)
        = 0;
};

} // namespace WBA
