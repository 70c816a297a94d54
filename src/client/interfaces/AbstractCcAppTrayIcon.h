// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QSharedPointer>

class QSystemTrayIcon;

/** The tray icon and its menu; main thread. */
class AbstractCcAppTrayIcon : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppTrayIcon)

public:
    using QObject::QObject;
    ~AbstractCcAppTrayIcon() override = default;

    /** The icon itself, shared with the notifications that show balloons on it; may be null. */
    virtual QSharedPointer<QSystemTrayIcon> trayIcon() const = 0;

signals:
    void activateMainWindow();
    void shutdownRequested();
    void showAbout();
};
