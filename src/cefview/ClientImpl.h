// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "engine/CefClient.h"
#include "wba/Client.h"

namespace WBA
{

/**
 * The engine's client over a host client: one adapter for each handler the host gives, asked
 * for once, when the client is made. Kept by the engine as long as its browsers live.
 */
class ClientImpl : public CefClient
{
public:
    explicit ClientImpl(std::shared_ptr<Client> client);

    CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override;
    CefRefPtr<CefDragHandler> GetDragHandler() override;
    CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() override;
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
    CefRefPtr<CefLoadHandler> GetLoadHandler() override;
    CefRefPtr<CefRequestHandler> GetRequestHandler() override;
    /** Hands every message but the script bridge's own answer to the host client. */
    bool OnProcessMessageReceived(
        CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message) override;

    /** The message through which the page's script bridge answers a function call. */
    static constexpr wchar_t ScriptResultMessage[] = L"ExecuteJsFunctionResult";

private:
    std::shared_ptr<Client> m_client;
    CefRefPtr<CefRequestHandler> m_requestHandler;
    CefRefPtr<CefLifeSpanHandler> m_lifeSpanHandler;
    CefRefPtr<CefLoadHandler> m_loadHandler;
    CefRefPtr<CefDragHandler> m_dragHandler;
    CefRefPtr<CefContextMenuHandler> m_contextMenuHandler;
    CefRefPtr<CefGeolocationHandler> m_geolocationHandler;
};

} // namespace WBA
