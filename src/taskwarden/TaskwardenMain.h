// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * The task service's whole run: instance lock, normal priority, the server on the admin-task
 * socket until a restart is due, then the restart. 1 when the runtime folder or the lock is
 * unusable, 0 when another instance holds the lock, else the event loop's exit code.
 */
int taskwardenMain(int argc, char** argv);
