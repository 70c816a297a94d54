// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * What must hold before the program reads or writes anything of the user's: every path the system
 * gave can be named as it is, and the user's settings and data can be kept. Asked by main on the
 * main thread once the application object and its names exist.
 */
class StartChecks
{
public:
    /** Why the program cannot run for this user, as one line; empty when it can. */
    static QString problem();
};
