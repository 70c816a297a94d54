// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreBusyWait.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>
#include <utility>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace
{
constexpr int kStepMs = 10;
} // namespace

SqlStoreBusyWait::SqlStoreBusyWait(const QString& filePath, int busyTimeout)
    : m_filePath(filePath)
    , m_busyTimeout(busyTimeout)
{
}

void SqlStoreBusyWait::attach(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return;
    }
    if (sqlite3* const connection = *static_cast<sqlite3* const*>(handle.constData())) {
        sqlite3_busy_handler(connection, &SqlStoreBusyWait::onBusy, this);
    }
}

void SqlStoreBusyWait::setStop(std::function<bool()> stop)
{
    m_stop = std::move(stop);
}

int SqlStoreBusyWait::onBusy(void* self, int count)
{
    auto* const wait = static_cast<SqlStoreBusyWait*>(self);
    // The program is to end: the statement fails now instead of holding up the end.
    if (wait->m_spent || (wait->m_stop && wait->m_stop())) {
        return 0;
    }
    // Counted in steps, not read off a clock that may jump.
    if (count * kStepMs >= wait->m_busyTimeout) {
        if (!wait->m_spent.exchange(true)) {
            qWarning("The database %s is locked by another program, which keeps its write lock beyond %d ms: "
                     "changes are refused at once from now on in this run",
                qUtf8Printable(wait->m_filePath), wait->m_busyTimeout);
        }
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    return 1;
}
