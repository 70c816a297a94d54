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

/** The link beside the socket that names the program folder the task service installs. */
constexpr const char* kAdminTasksProgramFolderLink = "program-folder";

/**
 * The program folder the task service behind socketPath installs and keeps the install lock and
 * record of, as the service names it beside its socket; empty when it names none, or when the
 * socket's folder or the link is not the superuser's alone.
 */
QString adminTasksProgramFolder(const QString& socketPath);
