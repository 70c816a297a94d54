// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreLock.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

#include <QElapsedTimer>
#include <QFile>

#include "kescl/sql/DamagedSqlFile.h"

namespace
{
constexpr int kRetryMs = 20;
constexpr int kRestorePages = 4;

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

bool SqlStoreLock::acquire(int busyTimeout, const std::function<bool()>& stop)
{
    release();
    m_error.clear();
    // Opening reads nothing of the file; the connection only lends its file to the lock.
    const int opened
        = sqlite3_open_v2(QFile::encodeName(m_filePath).constData(), &m_connection, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_file* const file = opened == SQLITE_OK ? fileOf(m_connection) : nullptr;
    if (!file) {
        m_error = QString::fromUtf8(m_connection ? sqlite3_errmsg(m_connection) : sqlite3_errstr(opened));
        release();
        return false;
    }
    // A log stays as it is unless a restore committed into it: the store's own content, kept for
    // whoever opens it next, is never written into a file that is to be repaired.
    sqlite3_db_config(m_connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
        if (stop && stop()) {
            m_error = QStringLiteral("the wait for it was ended, as the program is to end");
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
    m_held = false;
    // After a restore, closing writes its log back into the file before it lets go of the lock;
    // a kill before leaves the log, which holds the new content whole.
    sqlite3_close(m_connection);
    m_connection = nullptr;
}

qint64 SqlStoreLock::size()
{
    sqlite3_file* const file = m_held ? fileOf(m_connection) : nullptr;
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        return -1;
    }
    return size;
}

bool SqlStoreLock::read(qint64 offset, char* data, int size)
{
    sqlite3_file* const file = m_held ? fileOf(m_connection) : nullptr;
    if (!file) {
        m_error = QStringLiteral("the file is not locked");
        return false;
    }
    // A short read fills the rest with zeros and says so; that is the end of the file.
    const int result = file->pMethods->xRead(file, data, size, offset);
    if (result != SQLITE_OK && result != SQLITE_IOERR_SHORT_READ) {
        m_error = QString::fromUtf8(sqlite3_errstr(result));
        return false;
    }
    return true;
}

bool SqlStoreLock::restoreFrom(const QString& sourcePath)
{
    m_error.clear();
    if (!m_held) {
        m_error = QStringLiteral("the file is not locked");
        return false;
    }
    sqlite3* source = nullptr;
    const int opened
        = sqlite3_open_v2(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    const bool restored = opened == SQLITE_OK && restoreInto(source);
    if (restored) {
        sqlite3_db_config(m_connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    if (opened != SQLITE_OK) {
        m_error = QString::fromUtf8(source ? sqlite3_errmsg(source) : sqlite3_errstr(opened));
    }
    sqlite3_close(source);
    return restored;
}

bool SqlStoreLock::restoreInto(sqlite3* source)
{
    // A file whose header SQLite does not take for a database's gets the new content's header
    // before anything reads it, so that SQLite goes on to rewrite it. Emptied instead, it would
    // look like a new database, and SQLite would remove a log beside it, which may hold the store's
    // first page and rows of its own, before the new content is committed. Cut short, the file
    // is still read through that log as before; without one, its pages were unreadable anyway.
    if (!hasDatabaseHeader()) {
        constexpr int kHeaderSize = 100;
        QByteArray header(kHeaderSize, '\0');
        sqlite3_file* const from = fileOf(source);
        sqlite3_file* const file = fileOf(m_connection);
        if (!from || !file || from->pMethods->xRead(from, header.data(), kHeaderSize, 0) != SQLITE_OK
            || file->pMethods->xWrite(file, header.constData(), kHeaderSize, 0) != SQLITE_OK
            || file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) != SQLITE_OK) {
            m_error = QStringLiteral("the damaged file's header cannot be rewritten");
            return false;
        }
    }
    // The lock is already held at the level the connection asks for: its pager takes it over and,
    // in exclusive locking mode, never lets go of it before the end. A header that counts more
    // pages than the file holds is taken as it is, as the pages are all written anew. The store's
    // journals are SQLite's: with a log beside the file the new content is committed into that
    // log after the old frames, else through a rollback journal. Either way the commit is the one
    // moment the store changes, and what comes before it is the old store with its log.
    const int result = sqlite3_exec(
        m_connection, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_connection));
        return false;
    }
    sqlite3_backup* const backup = sqlite3_backup_init(m_connection, "main", source, "main");
    if (!backup) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_connection));
        return false;
    }
    // In steps, all of one transaction: the journal holds every page the steps before changed.
    int stepped = SQLITE_OK;
    while (stepped == SQLITE_OK) {
        stepped = sqlite3_backup_step(backup, kRestorePages);
        if (stepped == SQLITE_OK) {
            DamagedSqlFile::reachStep("restoring");
        }
    }
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errstr(stepped));
        return false;
    }
    return true;
}

bool SqlStoreLock::hasDatabaseHeader()
{
    static const QByteArray kMagic("SQLite format 3", 16);
    const qint64 fileSize = size();
    if (fileSize == 0) {
        return true;
    }
    QByteArray header(100, '\0');
    if (fileSize < header.size() || !read(0, header.data(), header.size()) || !header.startsWith(kMagic)) {
        return false;
    }
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    const bool powerOfTwo = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    const auto version = [](char byte) {
        return byte == 1 || byte == 2;
    };
    return powerOfTwo && version(header[18]) && version(header[19]);
}

QString SqlStoreLock::errorString() const
{
    return m_error;
}
