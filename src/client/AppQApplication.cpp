// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/AppQApplication.h"

AppQApplication::AppQApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

AppQApplication::~AppQApplication() = default;
