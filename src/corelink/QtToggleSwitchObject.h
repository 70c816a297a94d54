// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

#include "corelink/CorelinkExport.h"

/** An on/off switch that announces when it flips. One thread. */
class CORELINK_EXPORT QtToggleSwitchObject : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtToggleSwitchObject)
    Q_PROPERTY(bool switchedOn READ switchedOn NOTIFY switchedOnChanged)

public:
    explicit QtToggleSwitchObject(QObject* parent = nullptr);

    virtual bool switchedOn() const = 0;

signals:
    void switchedOnChanged();
};
