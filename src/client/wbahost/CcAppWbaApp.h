// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/App.h"

/**
 * The host's application object given to the engine: no page object of its own, no proxy, and
 * "tel:" navigations go to the desktop. Stateless; called on engine threads.
 */
class CcAppWbaApp : public WBA::App
{
public:
    std::shared_ptr<WBA::JsObject> GetExternalJsObject(
        std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame) override;
    bool OnProcessMessageReceived(std::shared_ptr<WBA::Browser> browser, WBA::ProcessId source,
        std::shared_ptr<WBA::ProcessMessage> message) override;
    bool OnBeforeNavigation(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        std::shared_ptr<WBA::Request> request) override;
    std::shared_ptr<WBA::ProxySettings> GetProxySettings() override;
};
