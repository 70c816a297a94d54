// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** Name of the local socket on which the task service takes admin tasks. */
constexpr const char* kAdminTasksSocketName = "84C98A92-53D1-4833-9FC9-F683966BB96D";

/**
 * Absolute path of the admin-task socket, the same for the task service and its clients. The
 * folder is root-owned so that no user can put a socket of their own in its place; the
 * environment variable TAV_ADMIN_SOCKET_DIR moves it, for tests.
 */
QString adminTasksSocketPath();
