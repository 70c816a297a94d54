// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * The task service's whole run: instance lock, normal priority, the server on the admin-task
 * socket until a restart is due, then the restart. 0 after --help, 2 for any other argument
 * (usage shown, nothing touched), 1 when the runtime folder or the lock is unusable or another
 * instance holds the lock, else the event loop's exit code.
 */
int taskwardenMain(int argc, char** argv);
