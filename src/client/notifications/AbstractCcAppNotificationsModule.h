// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/** Desktop notifications and the readiness signal that tells the web UI when to show them. */
class AbstractCcAppNotificationsModule : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppNotificationsModule)

public:
    using QObject::QObject;
    ~AbstractCcAppNotificationsModule() override = default;

    /** Chooses and starts the notification back-end; false when none could start. */
    virtual bool init() = 0;

public slots:
    /** The main window became active or inactive (the notifications hub listens). */
    virtual void onMainWindowStateChanged(bool isActive) = 0;
    /** The user is looking at the program or not (the readiness manager listens). */
    virtual void onAppActiveStateChanged(bool isActive) = 0;
};
