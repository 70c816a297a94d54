// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** Registers the pictures of the main window and the splash (":/splash.png", ":/loading.gif"). */
void initMainWindowResources();
