// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/NullCefClient.h"

// Gives the engine no handler of any kind: every handler getter returns nullptr and
// OnProcessMessageReceived returns false. A browser using this client runs its page with no
// callbacks reaching the test.
CefRefPtr<CefContextMenuHandler> NullCefClient::GetContextMenuHandler()
{
    return nullptr;
}

CefRefPtr<CefDragHandler> NullCefClient::GetDragHandler()
{
    return nullptr;
}

CefRefPtr<CefGeolocationHandler> NullCefClient::GetGeolocationHandler()
{
    return nullptr;
}

CefRefPtr<CefLifeSpanHandler> NullCefClient::GetLifeSpanHandler()
{
    return nullptr;
}

CefRefPtr<CefLoadHandler> NullCefClient::GetLoadHandler()
{
    return nullptr;
}

CefRefPtr<CefRequestHandler> NullCefClient::GetRequestHandler()
{
    return nullptr;
}

bool NullCefClient::OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId, CefRefPtr<CefProcessMessage>)
{
    return false;
}
