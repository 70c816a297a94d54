// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaApp.h"

#include <QString>

#include "client/wbahost/DesktopUrls.h"
#include "wba/Request.h"

std::shared_ptr<WBA::JsObject> CcAppWbaApp::GetExternalJsObject(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>)
{
    // The page reaches the program through the "api" host only.
    return nullptr;
}

// No process message is claimed here.
bool CcAppWbaApp::OnProcessMessageReceived(
    std::shared_ptr<WBA::Browser>, WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>)
{
    return false;
}

// True only for a non-null request whose URL openTelUrl takes over; every other navigation, and a
// null request, goes ahead.
bool CcAppWbaApp::OnBeforeNavigation(
    std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, std::shared_ptr<WBA::Request> request)
{
    return request && openTelUrl(QString::fromStdWString(request->GetUrl()));
}

// No proxy settings are given from here.
std::shared_ptr<WBA::ProxySettings> CcAppWbaApp::GetProxySettings()
{
    return nullptr;
}
