// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * On the first run of a new program version: removes the per-user copy of the local UI unless it
 * has a version and is newer than the shipped copy. True when the folder was removed; an empty or
 * relative per-user folder is refused.
 */
bool removeOutdatedLocalUi(const QString& perUserFolder, const QString& shippedFolder);
