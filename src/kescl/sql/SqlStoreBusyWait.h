// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <functional>

#include <QString>

class QSqlDatabase;

/**
 * How long the store's connections wait for a lock that another program holds: the busy time
 * once in a run, then not at all, so that a lock held for long costs one wait, not one for every
 * statement. The log says so once. Any thread; it must outlive the connections it is given to.
 */
class SqlStoreBusyWait
{
public:
    SqlStoreBusyWait(const QString& filePath, int busyTimeout);

    /** Makes an open connection of the QSQLITE driver wait as above. */
    void attach(const QSqlDatabase& database);
    /** Ends every wait as soon as stop answers true. Set before the first connection is attached. */
    void setStop(std::function<bool()> stop);

private:
    static int onBusy(void* self, int count);

    const QString m_filePath;
    const int m_busyTimeout;
    std::function<bool()> m_stop;
    std::atomic<bool> m_spent {false};
};
