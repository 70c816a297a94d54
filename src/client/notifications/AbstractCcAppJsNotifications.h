// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

/**
 * The notifications module as the web UI's notifications object needs it: showing a page's
 * notification, and the readiness and notification-event signals it passes on to the page.
 */
class AbstractCcAppJsNotifications : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppJsNotifications)

public:
    using QObject::QObject;
    ~AbstractCcAppJsNotifications() override = default;

    /** Shows a notification the page asked for; callable from any thread, returns at once. */
    virtual void showJsNotification(const QString& title, const QString& text) = 0;

signals:
    /** Showing a notification now would, or would no longer, leave the user undisturbed. */
    void readyToShowChanged(bool isReady);
    /** What became of a shown notification: 0 clicked, 1 closed without a click. */
    void notificationEvent(int event);
};
