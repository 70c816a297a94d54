// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/FakeHostApp.h"

std::shared_ptr<WBA::JsObject> FakeHostApp::GetExternalJsObject(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>)
{
    // Null unless the test set externalObject; the browser and frame are ignored.
    return externalObject;
}

bool FakeHostApp::OnProcessMessageReceived(
    std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>)
{
    // No message is ever handled.
    return false;
}

bool FakeHostApp::OnBeforeNavigation(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::shared_ptr<WBA::Request>)
{
    // No navigation is ever cancelled.
    return false;
}

std::shared_ptr<WBA::ProxySettings> FakeHostApp::GetProxySettings()
{
    if (noProxySettings) {
        return nullptr;
    }
    // The settings are this object, which the test keeps alive.
    return std::shared_ptr<WBA::ProxySettings>(this, [](WBA::ProxySettings*) {});
}

bool FakeHostApp::Get(WBA::ProxyMode& mode, std::wstring& server)
{
    // Hands out what the test set; the return value is proxyAnswer alone, whatever the mode and
    // server are.
    mode = proxyMode;
    server = proxyServer;
    return proxyAnswer;
}
