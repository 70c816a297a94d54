// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "benchmarks/NullClient.h"

// Each getter returns nullptr, so this client offers the engine no handler of any of these kinds.
WBA::RequestHandler* NullClient::GetRequestHandler()
{
    return nullptr;
}

WBA::LifeSpanHandler* NullClient::GetLifeSpanHandler()
{
    return nullptr;
}

WBA::LoadHandler* NullClient::GetLoadHandler()
{
    return nullptr;
}

WBA::DragHandler* NullClient::GetDragHandler()
{
    return nullptr;
}

WBA::ContextMenuHandler* NullClient::GetContextMenuHandler()
{
    return nullptr;
}

WBA::GeolocationHandler* NullClient::GetGeolocationHandler()
{
    return nullptr;
}

// Returns false for every message, reporting none as handled.
bool NullClient::OnProcessMessageReceived(
    std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>)
{
    return false;
}
