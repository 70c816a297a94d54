// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>

#include "client/rpc/RPCObjectT.h"

class AbstractCcAppJsNotifications;

/**
 * The page's "notifications" object: shows the page's notifications and pushes readiness and
 * notification events to the page. Methods run on engine threads, the slots on the main thread.
 */
class CcAppWbaRpcNotifications : public RPCObjectT<CcAppWbaRpcNotifications>
{
    Q_OBJECT

public:
    explicit CcAppWbaRpcNotifications(
        const QSharedPointer<AbstractCcAppJsNotifications>& notifications, QObject* parent = nullptr);
    ~CcAppWbaRpcNotifications() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaRpcNotifications)

    /** [title, text], both not empty. */
    Q_INVOKABLE bool show(Value arguments, Value& result);

public slots:
    void onReadyToShowNotification(bool isReady);
    void onNotificationEvent(int event);

private:
    QSharedPointer<AbstractCcAppJsNotifications> m_notifications;
};
