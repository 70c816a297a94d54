// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractForegroundWindow.h"

/** A foreground window and monitors as the test sets them. */
class FakeForegroundWindow : public AbstractForegroundWindow
{
public:
    std::optional<Info> foregroundWindow() override;
    QList<QRect> monitors() override;

    std::optional<Info> window;
    QList<QRect> monitorList;
};
