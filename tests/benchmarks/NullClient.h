// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/Client.h"

/** A host client without handlers and without interest in messages; benchmarks add what they need. */
class NullClient : public WBA::Client
{
public:
    WBA::RequestHandler* GetRequestHandler() override;
    WBA::LifeSpanHandler* GetLifeSpanHandler() override;
    WBA::LoadHandler* GetLoadHandler() override;
    WBA::DragHandler* GetDragHandler() override;
    WBA::ContextMenuHandler* GetContextMenuHandler() override;
    WBA::GeolocationHandler* GetGeolocationHandler() override;
    bool OnProcessMessageReceived(std::shared_ptr<WBA::Browser> browser, WBA::ProcessId source,
        std::shared_ptr<WBA::ProcessMessage> message) override;
};
