// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/CcAppWbaRpcNotifications.h"

#include <QJsonObject>

#include "client/notifications/AbstractCcAppJsNotifications.h"

CcAppWbaRpcNotifications::CcAppWbaRpcNotifications(
    const QSharedPointer<AbstractCcAppJsNotifications>& notifications, QObject* parent)
    : RPCObjectT<CcAppWbaRpcNotifications>(parent)
    , m_notifications(notifications)
{
}

CcAppWbaRpcNotifications::~CcAppWbaRpcNotifications() = default;

bool CcAppWbaRpcNotifications::show(Value arguments, Value& /*result*/)
{
    // The page must pass exactly two arguments, title then text; any other count fails the call,
    // so a third argument makes it return false.
    const QVariantList list = argumentList(arguments);
    if (list.size() != 2) {
        return false;
    }
    const QString title = list.at(0).toString();
    const QString text = list.at(1).toString();
    // An empty title or text, or a null notifications object, fails the call without showing
    // anything, and result is never set in either case.
    if (title.isEmpty() || text.isEmpty() || !m_notifications) {
        return false;
    }
    m_notifications->showJsNotification(title, text);
    return true;
}

void CcAppWbaRpcNotifications::onReadyToShowNotification(bool isReady)
{
    // Sent to the page without a request, with an id that tells it apart from
    // notifications.onNotificationEvent messages.
    pushMessage(
        {{QStringLiteral("id"), QStringLiteral("notifications.onReadyToShow")}, {QStringLiteral("ready"), isReady}});
}

void CcAppWbaRpcNotifications::onNotificationEvent(int event)
{
    pushMessage({{QStringLiteral("id"), QStringLiteral("notifications.onNotificationEvent")},
        {QStringLiteral("event"), event}});
}
