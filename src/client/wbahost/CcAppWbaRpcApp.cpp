// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaRpcApp.h"

#include "client/settings/AppInfo.h"
#include "client/settings/AppSettings.h"

namespace
{
// Each method of this object answers this way: the text becomes result, RPCObject::setResult is
// applied to it, and true is returned, so even an empty text is a successful answer.
bool answerText(const QString& text, Value& result)
{
    result = text;
    RPCObject::setResult(result);
    return true;
}
} // namespace

CcAppWbaRpcApp::CcAppWbaRpcApp(QObject* parent)
    : RPCObjectT<CcAppWbaRpcApp>(parent)
{
}

CcAppWbaRpcApp::~CcAppWbaRpcApp() = default;

// The page's arguments are ignored, and nothing is kept here, since AppSettings is made anew for
// each call.
bool CcAppWbaRpcApp::uuid(Value /*arguments*/, Value& result)
{
    return answerText(AppSettings().uuid(), result);
}

bool CcAppWbaRpcApp::version(Value /*arguments*/, Value& result)
{
    return answerText(appVersionString(), result);
}

bool CcAppWbaRpcApp::bundleName(Value /*arguments*/, Value& result)
{
    return answerText(AppSettings().bundleName(), result);
}

bool CcAppWbaRpcApp::bundleUuid(Value /*arguments*/, Value& result)
{
    return answerText(AppSettings().bundleUuid(), result);
}
