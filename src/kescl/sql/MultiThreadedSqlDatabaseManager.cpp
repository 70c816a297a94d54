// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>

#include "kescl/sql/DamagedSqlFile.h"
#include "kescl/sql/SqlDatabaseManager.h"

MultiThreadedSqlDatabaseManager::MultiThreadedSqlDatabaseManager(
    const QString& filePath, const QString& connectionBaseName, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_connectionBaseName(connectionBaseName)
{
}

MultiThreadedSqlDatabaseManager::~MultiThreadedSqlDatabaseManager()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    for (const auto& entry : m_managers) {
        disconnect(entry.second.finishedConnection);
    }
    m_managers.clear();
}

void MultiThreadedSqlDatabaseManager::closeAll()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_shut = true;
    // SQLite writes the log back into the file, and removes it, when the last connection closes:
    // a connection of a thread that never finishes, the main thread's among them, would keep
    // every value in the log alone.
    for (const auto& entry : m_managers) {
        entry.second.manager->close();
    }
}

bool MultiThreadedSqlDatabaseManager::open()
{
    // Opened under the lock, as every connection is, so that a damaged file is replaced before any
    // other thread has a connection to it.
    return threadDatabaseManager(true).isOpen();
}

void MultiThreadedSqlDatabaseManager::close()
{
    threadDatabaseManager(false).close();
}

bool MultiThreadedSqlDatabaseManager::isOpen()
{
    return threadDatabaseManager(false).isOpen();
}

bool MultiThreadedSqlDatabaseManager::isOwnerThread()
{
    return true;
}

QSqlQuery MultiThreadedSqlDatabaseManager::createQuery(const QString& sql)
{
    return threadDatabaseManager(true).createQuery(sql);
}

QSqlDatabase& MultiThreadedSqlDatabaseManager::database()
{
    return threadDatabaseManager(true).database();
}

SqlDatabaseManager& MultiThreadedSqlDatabaseManager::threadDatabaseManager(bool openIfClosed)
{
    QThread* const thread = QThread::currentThread();
    std::lock_guard<std::mutex> locker(m_mutex);
    const auto found = m_managers.find(thread);
    if (found != m_managers.end()) {
        SqlDatabaseManager& manager = *found->second.manager;
        // A thread that asked isOpen first, or whose connection did not open before, still gets
        // an open connection for its queries.
        if (openIfClosed && !manager.isOpen()) {
            openConnection(manager);
        }
        return manager;
    }
    auto manager = std::make_unique<SqlDatabaseManager>(m_filePath, threadConnectionName());
    if (openIfClosed) {
        // A connection that does not open shows when the thread's queries fail.
        openConnection(*manager);
    }
    SqlDatabaseManager& result = *manager;
    // The slot runs on the finishing thread, where sender() cannot be relied on: the thread is
    // captured instead.
    const QMetaObject::Connection connection = connect(
        thread, &QThread::finished, this, [this, thread]() { onThreadFinished(thread); }, Qt::DirectConnection);
    m_managers.emplace(thread, ThreadEntry {std::move(manager), connection});
    return result;
}

void MultiThreadedSqlDatabaseManager::openConnection(SqlDatabaseManager& manager)
{
    if (m_shut) {
        // A late caller would leave a log beside the file again.
        return;
    }
    if (m_fileChecked) {
        manager.open();
        return;
    }
    QSqlError damage = readOnlyDamage();
    if (!damage.isValid() && !manager.open()) {
        if (!manager.isFileDamaged()) {
            // Locked, or not to be reached: that is no damage, and the next open looks again.
            qWarning("The database %s cannot be opened: %s", qUtf8Printable(m_filePath),
                qUtf8Printable(manager.openError().text()));
            return;
        }
        damage = manager.openError();
    }
    m_fileChecked = true;
    if (damage.isValid()) {
        replaceDamagedFile(manager, damage.text());
    } else if (manager.isReadOnly()) {
        qWarning("The database %s cannot be written: it was opened read-only, and changes are not kept",
            qUtf8Printable(m_filePath));
    }
}

QSqlError MultiThreadedSqlDatabaseManager::readOnlyDamage() const
{
    if (!QFileInfo::exists(m_filePath)) {
        return {};
    }
    // Looked at through a connection that only reads: one that may write drops the log beside a
    // file it cannot read when it closes, and that log goes aside with the file.
    SqlDatabaseManager probe(m_filePath, threadConnectionName() + QStringLiteral("_check"));
    return !probe.openReadOnly() && probe.isFileDamaged() ? probe.openError() : QSqlError();
}

void MultiThreadedSqlDatabaseManager::replaceDamagedFile(SqlDatabaseManager& manager, const QString& damage)
{
    DamagedSqlFile file(m_filePath);
    // Without its empty successor a moved file still leaves the way free: SQLite makes the file.
    if (!file.moveAside(QDateTime::currentDateTimeUtc()) && file.movedPath().isEmpty()) {
        qWarning("The database %s is damaged (%s) and could not be moved aside: %s. Nothing is stored in this run",
            qUtf8Printable(m_filePath), qUtf8Printable(damage), qUtf8Printable(file.errorString()));
        return;
    }
    if (manager.open()) {
        qWarning("The database %s was damaged (%s): it was moved to %s and a new one was made",
            qUtf8Printable(m_filePath), qUtf8Printable(damage), qUtf8Printable(file.movedPath()));
    } else {
        qWarning("The database %s was damaged (%s) and moved to %s, but a new one cannot be opened: %s",
            qUtf8Printable(m_filePath), qUtf8Printable(damage), qUtf8Printable(file.movedPath()),
            qUtf8Printable(manager.openError().text()));
    }
}

QString MultiThreadedSqlDatabaseManager::threadConnectionName() const
{
    const auto address = reinterpret_cast<qintptr>(QThread::currentThread());
    return QStringLiteral("%1_%2").arg(m_connectionBaseName).arg(static_cast<qint64>(address));
}

void MultiThreadedSqlDatabaseManager::onThreadFinished(QThread* thread)
{
    std::unique_ptr<SqlDatabaseManager> finished;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        const auto found = m_managers.find(thread);
        if (found == m_managers.end()) {
            return;
        }
        // A thread that is started again connects anew on its next use.
        disconnect(found->second.finishedConnection);
        finished = std::move(found->second.manager);
        m_managers.erase(found);
    }
    // Destroying the manager closes the connection and frees its name for a later thread that
    // happens to get the same address.
    finished.reset();
}
