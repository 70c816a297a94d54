// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "wba/Constants.h"
#include "wba/SendResult.h"

namespace WBA
{

class BrowserHost;
class Frame;
class ProcessMessage;

/** One engine browser; a fresh wrapper is handed out by each callback or call. */
class Browser
{
public:
    virtual ~Browser() = default;
    /** True when both wrap the same engine browser; false for a browser of another implementation. */
    virtual bool IsSame(std::shared_ptr<Browser> other) = 0;
    /** The main frame, null when there is none. */
    virtual std::shared_ptr<Frame> GetMainFrame() = 0;
    /** The window side of the browser, null when there is none. */
    virtual std::shared_ptr<BrowserHost> GetHost() = 0;
    /** True when the history has an entry before the current one. */
    virtual bool CanGoBack() = 0;
    /** True when the history has an entry after the current one. */
    virtual bool CanGoForward() = 0;
    /** Sends message to the target process; code 0 when the engine accepted it. */
    virtual SendResult SendProcessMessage(ProcessId target, std::shared_ptr<ProcessMessage> message) = 0;
};

} // namespace WBA
