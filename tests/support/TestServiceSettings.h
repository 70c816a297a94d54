// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

class QSettings;

/**
 * Puts tavdesk's settings in test mode with its service on a loopback server: the server's port on
 * 127.0.0.1 as the service host and caFile as the CA the program trusts besides the system's.
 */
void setTestService(QSettings& settings, quint16 port, const QString& caFile);
