// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QVector>

#include "client/notifications/AbstractCcAppJsNotifications.h"

/** Keeps the notifications the page asked for; tests emit its signals to play the module. */
class FakeCcAppJsNotifications : public AbstractCcAppJsNotifications
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeCcAppJsNotifications)

public:
    using AbstractCcAppJsNotifications::AbstractCcAppJsNotifications;

    void showJsNotification(const QString& title, const QString& text) override;
    /** Title and text of each notification shown, in order. */
    QVector<QPair<QString, QString>> shown();

private:
    QMutex m_mutex;
    QVector<QPair<QString, QString>> m_shown;
};
