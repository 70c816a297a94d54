// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "wba/Constants.h"

namespace WBA
{

class Browser;
class Frame;
class JsObject;
class ProcessMessage;
class ProxySettings;
class Request;

/** The host's application object, one per process, given to ExecuteProcess and Initialize. */
class App
{
public:
    virtual ~App() = default;
    /** Renderer thread: a non-null object becomes the new page's global "external". */
    virtual std::shared_ptr<JsObject> GetExternalJsObject(
        std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame)
        = 0;
    /** Renderer thread: a message that reached the renderer; true when handled. */
    virtual bool OnProcessMessageReceived(
        std::shared_ptr<Browser> browser, ProcessId source, std::shared_ptr<ProcessMessage> message)
        = 0;
    /** Renderer thread, before a navigation leaves the page; true cancels it. */
    virtual bool OnBeforeNavigation(
        std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame, std::shared_ptr<Request> request)
        = 0;
    /** Thread of Initialize: the proxy instruction, or null to leave the engine's default. */
    virtual std::shared_ptr<ProxySettings> GetProxySettings() = 0;
};

} // namespace WBA
