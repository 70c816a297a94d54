// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractForegroundWindow.h"

/** A foreground window and screen as the test sets them. */
class FakeForegroundWindow : public AbstractForegroundWindow
{
public:
    std::optional<Info> foregroundWindow() override;
    QSize screenSize() override;

    std::optional<Info> window;
    QSize screen;
};
