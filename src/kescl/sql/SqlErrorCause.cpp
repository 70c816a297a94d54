// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlErrorCause.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QVariant>

namespace
{
// The driver reports extended result codes, whose low byte is the primary one.
constexpr int kPrimaryCodeMask = 0xff;

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & kPrimaryCodeMask : -1;
}

/** The system's error number of the connection's last failed call; 0 when there is none. */
int systemError(const QSqlDriver* driver)
{
    if (!driver) {
        return 0;
    }
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return 0;
    }
    auto* connection = *static_cast<sqlite3* const*>(handle.data());
    return connection ? sqlite3_system_errno(connection) : 0;
}
} // namespace

QSqlError SqlErrorCause::withCause(const QSqlError& error, const QSqlDriver* driver)
{
    const int code = primaryCode(error);
    QString cause;
    if (code == SQLITE_FULL) {
        cause = QStringLiteral("the disk is full");
    } else if (code == SQLITE_IOERR || code == SQLITE_CANTOPEN) {
        const int number = systemError(driver);
        if (number == ENOSPC || number == EDQUOT) {
            cause = number == ENOSPC ? QStringLiteral("the disk is full")
                                     : QStringLiteral("the user's disk quota is used up");
        } else if (number != 0) {
            cause = error.databaseText() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(number));
        }
    }
    if (cause.isEmpty()) {
        return error;
    }
    // The driver's own words ("Unable to fetch row") say nothing the cause does not.
    return QSqlError(QString(), cause, error.type(), error.nativeErrorCode());
}

bool SqlErrorCause::isWriteFailure(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == SQLITE_FULL || code == SQLITE_IOERR;
}
