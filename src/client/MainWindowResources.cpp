// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/MainWindowResources.h"

#include <QtGlobal>

void initMainWindowResources()
{
    // Resources of a static library are registered only when asked for.
    Q_INIT_RESOURCE(mainwindow);
}
