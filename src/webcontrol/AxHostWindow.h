// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComTypes.h"

/**
 * Registers the ActiveX host window classes ("AtlAxWin140", "AtlAxWinLic140") for the process;
 * true once they are registered (a repeated call is harmless).
 */
WEBCONTROL_EXPORT BOOL AtlAxWinInit();
/** True when AtlAxWinInit registered the window class of that name. */
WEBCONTROL_EXPORT bool isAxHostWindowClassRegistered(const wchar_t* className);
