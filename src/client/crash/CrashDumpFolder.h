// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The folder for crash dumps: the user's private temporary folder (mode 0700, owned by the user)
 * inside the cache folder parent, made when missing; empty when no such folder can be had, for
 * example when someone else owns it. Any thread.
 */
QString privateDumpFolder(const QString& parent);
