// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * The environment variable in which the task service tells each program it starts for a task
 * whose task it is: the user id of the task's sender, in decimal. The service sets it itself and
 * drops any it inherited, so a program that runs as root may go by it.
 */
constexpr const char* kAdminTaskClientUidVariable = "TASKWARDEN_CLIENT_UID";
