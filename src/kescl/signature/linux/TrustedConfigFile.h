// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>

/**
 * Reads a configuration file that may change what a privileged program trusts: only a regular
 * file owned by the superuser or by the running user, writable by its owner alone, and no larger
 * than maxSize. False, with nothing read, for any other file.
 */
bool readTrustedConfigFile(const QString& path, qint64 maxSize, QByteArray& contents);
