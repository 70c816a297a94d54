// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaRpcRoot.h"

#include "client/notifications/AbstractCcAppJsNotifications.h"
#include "client/wbahost/CcAppWbaRpcApp.h"
#include "client/wbahost/CcAppWbaRpcNotifications.h"
#include "client/wbahost/CcAppWbaRpcSettings.h"
#include "client/wbahost/CcAppWbaRpcUtils.h"

CcAppWbaRpcRoot::CcAppWbaRpcRoot(const QSharedPointer<AbstractCcAppJsNotifications>& notifications,
    const QSharedPointer<SqlSettingsTable>& table, QObject* parent)
    : RPCObjectT<CcAppWbaRpcRoot>(parent)
{
    // The notifications object is kept in a local because setNotifications stores it only as
    // RPCObject*, and the connections below need its concrete type to reach its slots. All four
    // children get this root as parent, so Qt deletes them with it; the four properties hold plain
    // pointers that own nothing.
    auto* notificationsObject = new CcAppWbaRpcNotifications(notifications, this);
    setApp(new CcAppWbaRpcApp(this));
    setUtils(new CcAppWbaRpcUtils(this));
    setNotifications(notificationsObject);
    setSettings(new CcAppWbaRpcSettings(table, this));
    // With a null notifications source nothing is connected, but the notifications object above is
    // still made and set, so the notifications property is never null after construction.
    if (notifications) {
        // The receiver is the notifications object, so both connections end when it is destroyed;
        // Qt's automatic connection queues the call when the sender lives on another thread.
        connect(notifications.data(), &AbstractCcAppJsNotifications::readyToShowChanged, notificationsObject,
            &CcAppWbaRpcNotifications::onReadyToShowNotification);
        connect(notifications.data(), &AbstractCcAppJsNotifications::notificationEvent, notificationsObject,
            &CcAppWbaRpcNotifications::onNotificationEvent);
    }
}

CcAppWbaRpcRoot::~CcAppWbaRpcRoot() = default;

RPCObject* CcAppWbaRpcRoot::app() const
{
    return m_app;
}

// Each setter only overwrites the pointer: the previous object is neither deleted nor reparented,
// and stays alive under its own parent.
void CcAppWbaRpcRoot::setApp(RPCObject* object)
{
    m_app = object;
}

RPCObject* CcAppWbaRpcRoot::utils() const
{
    return m_utils;
}

void CcAppWbaRpcRoot::setUtils(RPCObject* object)
{
    m_utils = object;
}

RPCObject* CcAppWbaRpcRoot::notifications() const
{
    return m_notifications;
}

void CcAppWbaRpcRoot::setNotifications(RPCObject* object)
{
    m_notifications = object;
}

RPCObject* CcAppWbaRpcRoot::settings() const
{
    return m_settings;
}

void CcAppWbaRpcRoot::setSettings(RPCObject* object)
{
    m_settings = object;
}
