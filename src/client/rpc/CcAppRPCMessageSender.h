// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "client/rpc/RPCMessageSender.h"

namespace WBA
{
class Browser;
}

/**
 * Pushes messages to the web UI by calling DesktopAPI.onMessage in the page browser's main
 * frame. Made by the web view once the page browser exists; used on the main thread.
 */
class CcAppRPCMessageSender : public QObject, public RPCMessageSender
{
    Q_OBJECT

public:
    CcAppRPCMessageSender(const std::weak_ptr<WBA::Browser>& browser, bool logEnabled, QObject* parent = nullptr);
    ~CcAppRPCMessageSender() override;
    Q_DISABLE_COPY_MOVE(CcAppRPCMessageSender)

    bool send(const std::vector<WBA::JsValue>& arguments) override;

signals:
    void debugLog(QString text);

private:
    std::weak_ptr<WBA::Browser> m_browser;
    bool m_logEnabled = false;
};
