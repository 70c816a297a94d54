// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/** Watches whether a window is active (or visible, when asked to count that as active). */
class AbstractWidgetActiveStateTracker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AbstractWidgetActiveStateTracker() override = default;

signals:
    void stateChanged(bool isActive);
};
