// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreLock.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

#include <QElapsedTimer>
#include <QFile>

namespace
{
constexpr int kRetryMs = 20;

sqlite3_file* fileOf(sqlite3* connection)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods) {
        return nullptr;
    }
    return file;
}
} // namespace

SqlStoreLock::SqlStoreLock(const QString& filePath)
    : m_filePath(filePath)
{
}

SqlStoreLock::~SqlStoreLock()
{
    release();
}

bool SqlStoreLock::acquire(int busyTimeout)
{
    release();
    m_error.clear();
    // Opening reads nothing of the file; the connection only lends its file to the lock.
    const int opened = sqlite3_open_v2(QFile::encodeName(m_filePath).constData(), &m_connection,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    sqlite3_file* const file = opened == SQLITE_OK ? fileOf(m_connection) : nullptr;
    if (!file) {
        m_error = QString::fromUtf8(m_connection ? sqlite3_errmsg(m_connection) : sqlite3_errstr(opened));
        release();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int result = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
        if (result == SQLITE_OK) {
            result = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
            if (result == SQLITE_OK) {
                m_held = true;
                return true;
            }
            // Waiting with the pending lock would keep new readers out meanwhile: let go of it all.
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        }
        if ((result & 0xff) != SQLITE_BUSY) {
            m_error = QString::fromUtf8(sqlite3_errstr(result));
            break;
        }
        if (waited.elapsed() >= busyTimeout) {
            m_error = QStringLiteral("another connection has it open");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
    release();
    return false;
}

void SqlStoreLock::release()
{
    if (!m_connection) {
        return;
    }
    if (m_held) {
        if (sqlite3_file* const file = fileOf(m_connection)) {
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        }
        m_held = false;
    }
    sqlite3_close(m_connection);
    m_connection = nullptr;
}

QString SqlStoreLock::errorString() const
{
    return m_error;
}
