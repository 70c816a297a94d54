// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeForegroundWindow.h"

std::optional<AbstractForegroundWindow::Info> FakeForegroundWindow::foregroundWindow()
{
    return window;
}

QList<QRect> FakeForegroundWindow::monitors()
{
    return monitorList;
}
