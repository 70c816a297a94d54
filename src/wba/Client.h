// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "wba/Constants.h"

namespace WBA
{

class Browser;
class ContextMenuHandler;
class DragHandler;
class GeolocationHandler;
class LifeSpanHandler;
class LoadHandler;
class ProcessMessage;
class RequestHandler;

/**
 * The host's browser client. Its handlers are owned by the client and live at least as long as
 * it; a null handler makes the adapter skip that kind of event. The getters are asked on the
 * thread that calls CreateBrowser (for a popup's client, the thread of OnBeforePopup). With an
 * engine of its own threads, handler calls come on those threads as each operation says, never
 * on the host's main thread; an adapter without engine threads calls everything on the main thread.
 */
class Client
{
public:
    virtual ~Client() = default;
    /** The request handler, or null. */
    virtual RequestHandler* GetRequestHandler() = 0;
    /** The life-span handler, or null. */
    virtual LifeSpanHandler* GetLifeSpanHandler() = 0;
    /** The load handler, or null. */
    virtual LoadHandler* GetLoadHandler() = 0;
    /** The drag handler, or null. */
    virtual DragHandler* GetDragHandler() = 0;
    /** The context-menu handler, or null. */
    virtual ContextMenuHandler* GetContextMenuHandler() = 0;
    /** The geolocation handler, or null. */
    virtual GeolocationHandler* GetGeolocationHandler() = 0;
    /** UI thread: a message that reached the browser process; true when handled. */
    virtual bool OnProcessMessageReceived(
        std::shared_ptr<Browser> browser, ProcessId source, std::shared_ptr<ProcessMessage> message)
        = 0;
};

} // namespace WBA
