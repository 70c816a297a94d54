// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * Whether another installer works in folder now, as far as this process can tell: true while
 * someone else holds the folder's installer lock. A folder this process may not write tells it
 * nothing (its lock is not for this process to take), and counts as free. A lock of a folder this
 * process may write that can never be used is no installer: false, with the reason in unusable.
 * Takes the lock for a moment when it is free. Any thread.
 */
bool isOtherInstallerRunning(const QString& folder, QString* unusable = nullptr);

/**
 * Whether another installer may work in folder now: true unless this process could take the
 * folder's installer lock itself (a lock it may never take, or a folder it cannot open, tells
 * nothing and counts), but not while it is one of a folder this process may write that nobody can
 * use. For what must not wait on another installer, not for what waits for one to end. Takes the
 * lock for a moment when it is free. Any thread.
 */
bool mayOtherInstallerRun(const QString& folder);
