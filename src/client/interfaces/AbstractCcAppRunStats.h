// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

/** Reports the run state of a first run to the service ("startingUi", "uiReady", "initWbaFailed"). */
class AbstractCcAppRunStats : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppRunStats)

public:
    using QObject::QObject;
    ~AbstractCcAppRunStats() override = default;

    /** Sends one report; running(true) until it is done. */
    virtual void report(const QString& state) = 0;

signals:
    void running(bool isRunning);
};
