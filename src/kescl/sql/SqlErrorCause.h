// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSqlError>
#include <QString>

class QSqlDriver;

/**
 * Why SQLite failed, in words a user can act on: SQLite calls a full disk met while it sets up a
 * file "disk I/O error", and tells the system's reason only to whoever asks its connection at
 * once. Any thread, on the connection that failed.
 */
class SqlErrorCause
{
public:
    SqlErrorCause() = delete;

    /**
     * The error with its database text naming the cause ("the disk is full") when the system's
     * reason is known; driver is the connection that failed, before it runs anything else.
     */
    static QSqlError withCause(const QSqlError& error, const QSqlDriver* driver);
    /** Whether the error is a full disk or a failed write, which nothing else reports. */
    static bool isWriteFailure(const QSqlError& error);
};
