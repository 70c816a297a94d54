// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

#include "wba/App.h"
#include "wba/ProxySettings.h"

/** A host's application object for tests: the external object and the proxy answer a test sets. */
class FakeHostApp : public WBA::App, public WBA::ProxySettings
{
public:
    std::shared_ptr<WBA::JsObject> GetExternalJsObject(
        std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame) override;
    bool OnProcessMessageReceived(std::shared_ptr<WBA::Browser> browser, WBA::ProcessId source,
        std::shared_ptr<WBA::ProcessMessage> message) override;
    bool OnBeforeNavigation(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        std::shared_ptr<WBA::Request> request) override;
    /** Itself, or null when noProxySettings is set. */
    std::shared_ptr<WBA::ProxySettings> GetProxySettings() override;
    bool Get(WBA::ProxyMode& mode, std::wstring& server) override;

    /** Given to every new page as its "external" object when set. */
    std::shared_ptr<WBA::JsObject> externalObject;
    bool noProxySettings = false;
    bool proxyAnswer = true;
    WBA::ProxyMode proxyMode = WBA::ProxyMode::System;
    std::wstring proxyServer;
};
