// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QUrl>

/**
 * Where the browser engine's installer is downloaded from: a download host of its own, path
 * "/cef/" and the installer's file name for the engine version cefview was made for. In test mode
 * the settings' "downloadHost" (host and port) takes the host's place.
 */
QUrl browserEngineInstallerUrl();
