// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/CcAppRPCMessageSender.h"

#include <QDateTime>

#include "wba/Browser.h"
#include "wba/Frame.h"
#include "wba/JScript.h"
#include "wba/JsValue.h"

CcAppRPCMessageSender::CcAppRPCMessageSender(
    const std::weak_ptr<WBA::Browser>& browser, bool logEnabled, QObject* parent)
    : QObject(parent)
    , m_browser(browser)
    , m_logEnabled(logEnabled)
{
}

CcAppRPCMessageSender::~CcAppRPCMessageSender() = default;

bool CcAppRPCMessageSender::send(const std::vector<WBA::JsValue>& arguments)
{
    // The browser is held weakly; once it is gone, send returns false and touches no page.
    const std::shared_ptr<WBA::Browser> browser = m_browser.lock();
    if (!browser) {
        return false;
    }
    const std::shared_ptr<WBA::Frame> frame = browser->GetMainFrame();
    const std::shared_ptr<WBA::JScript> script = frame ? frame->GetJScript() : nullptr;
    if (!script) {
        return false;
    }
    if (m_logEnabled) {
        // Only the first argument is logged, read as a string; the others reach the page unlogged.
        const QString message = arguments.empty() ? QString() : QString::fromStdWString(arguments[0].stringValue);
        emit debugLog(QStringLiteral("<== [%1] JSON message from the program to the page:\n%2\n\n")
                          .arg(QDateTime::currentDateTime().toString(Qt::TextDate), message));
    }
    // The result is the engine's answer to calling DesktopAPI.onMessage with all the arguments in
    // the main frame.
    return script->ExecuteJsFunction(L"DesktopAPI", L"onMessage", &arguments, nullptr, nullptr);
}
