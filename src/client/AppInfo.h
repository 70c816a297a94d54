// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

class AbstractAppAutorunManager;

// What tavdesk says about itself and keeps per user in its settings. Each call opens a fresh
// settings object, so a value written anywhere in the program is seen at once; any thread.

/** The program version, "0.1.0.29". */
QString appVersionString();

/** The installation id (settings "uuid"); empty when none was made yet. */
QString installUuid();
/** Makes a new braced installation id, stores it as "uuid" and returns it. */
QString createInstallUuid();

/** The start-at-log-on manager of this program: it starts the program with "--autorun". */
std::unique_ptr<AbstractAppAutorunManager> makeAutorunManager();
bool setAutorunEnabled(bool enabled);
bool isAutorunEnabled();
