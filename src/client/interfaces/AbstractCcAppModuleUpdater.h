// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QStringList>

/** Keeps the program's modules up to date: the updates manager and its scheduled checks. */
class AbstractCcAppModuleUpdater : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppModuleUpdater)

public:
    using QObject::QObject;
    ~AbstractCcAppModuleUpdater() override = default;

    /**
     * Retries the installs that failed at an earlier run; modules receives the names of those
     * whose install now waits for the program to quit.
     */
    virtual void installPendingUpdates(QStringList& modules) = 0;
    /** Ends a running installPendingUpdates at once (the program is asked to end); nothing otherwise. */
    virtual void giveUpPendingInstalls() = 0;
};
