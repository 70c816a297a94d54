// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ClientImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/ContextMenuHandlerImpl.h"
#include "cefview/DragHandlerImpl.h"
#include "cefview/GeolocationHandlerImpl.h"
#include "cefview/JsFunctionResultHandler.h"
#include "cefview/LifeSpanHandlerImpl.h"
#include "cefview/LoadHandlerImpl.h"
#include "cefview/ProcessMessageImpl.h"
#include "cefview/RequestHandlerImpl.h"

namespace WBA
{

namespace
{

template <typename Adapter, typename Handler>
CefRefPtr<Adapter> adapterOf(Handler* handler)
{
    // A null handler from the host gives a null adapter, so the engine sees no handler of that
    // kind. The adapter keeps only the raw pointer, so the host's handler must outlive it.
    return handler ? new Adapter(handler) : nullptr;
}

} // namespace

ClientImpl::ClientImpl(std::shared_ptr<Client> client)
    : m_client(std::move(client))
{
    // m_client must not be null here, since it is dereferenced at once; each adapter made here is
    // kept for the client's whole life.
    m_requestHandler = adapterOf<RequestHandlerImpl>(m_client->GetRequestHandler());
    m_lifeSpanHandler = adapterOf<LifeSpanHandlerImpl>(m_client->GetLifeSpanHandler());
    m_loadHandler = adapterOf<LoadHandlerImpl>(m_client->GetLoadHandler());
    m_dragHandler = adapterOf<DragHandlerImpl>(m_client->GetDragHandler());
    m_contextMenuHandler = adapterOf<ContextMenuHandlerImpl>(m_client->GetContextMenuHandler());
    m_geolocationHandler = adapterOf<GeolocationHandlerImpl>(m_client->GetGeolocationHandler());
}

CefRefPtr<CefContextMenuHandler> ClientImpl::GetContextMenuHandler()
{
    return m_contextMenuHandler;
}

CefRefPtr<CefDragHandler> ClientImpl::GetDragHandler()
{
    return m_dragHandler;
}

CefRefPtr<CefGeolocationHandler> ClientImpl::GetGeolocationHandler()
{
    return m_geolocationHandler;
}

CefRefPtr<CefLifeSpanHandler> ClientImpl::GetLifeSpanHandler()
{
    return m_lifeSpanHandler;
}

CefRefPtr<CefLoadHandler> ClientImpl::GetLoadHandler()
{
    return m_loadHandler;
}

CefRefPtr<CefRequestHandler> ClientImpl::GetRequestHandler()
{
    return m_requestHandler;
}

bool ClientImpl::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message)
{
    // This check comes before the source check, so a script answer is consumed whichever process
    // sent it.
    if (message->GetName() == ScriptResultMessage) {
        // Answers of the page's script bridge are the bridge's own; none reaches the host.
        JsFunctionResultHandler::handle(message);
        return true;
    }
    if (sourceProcess != PID_BROWSER && sourceProcess != PID_RENDERER) {
        // Any other source process is reported as unhandled and never reaches the host.
        return false;
    }
    const ProcessId source = sourceProcess == PID_BROWSER ? ProcessId::Browser : ProcessId::Renderer;
    // The host gets fresh views of the browser and the message, and its answer tells the engine
    // whether the message was handled.
    return m_client->OnProcessMessageReceived(
        std::make_shared<BrowserImpl>(browser), source, std::make_shared<ProcessMessageImpl>(message));
}

} // namespace WBA
