// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

namespace WBA
{

class Browser;
class BrowserSettings;
class Client;
class Frame;
class WindowInfo;

/** Creation and closing of browsers, and popup requests. */
class LifeSpanHandler
{
public:
    virtual ~LifeSpanHandler() = default;
    /** UI thread: the browser now exists. */
    virtual void OnAfterCreated(std::shared_ptr<Browser> browser) = 0;
    /** UI thread: closing was asked for; true means the host closes its windows by its own means. */
    virtual bool DoClose(std::shared_ptr<Browser> browser) = 0;
    /** UI thread: last event of the browser; the host releases every reference to it here. */
    virtual void OnBeforeClose(std::shared_ptr<Browser> browser) = 0;
    /** Engine thread: a page asks for a new window; true cancels it; a stored client drives the popup. */
    virtual bool OnBeforePopup(std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame,
        const std::wstring& targetUrl, const std::wstring& targetFrameName, WindowInfo& windowInfo,
        std::shared_ptr<Client>& client, BrowserSettings& settings)
        = 0;
};

} // namespace WBA
