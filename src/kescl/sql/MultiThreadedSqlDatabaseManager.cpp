// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

#include <QThread>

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

bool MultiThreadedSqlDatabaseManager::open()
{
    return threadDatabaseManager(false).open();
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
            manager.open();
        }
        return manager;
    }
    auto manager = std::make_unique<SqlDatabaseManager>(m_filePath, threadConnectionName());
    if (openIfClosed) {
        // A connection that does not open shows when the thread's queries fail.
        manager->open();
    }
    SqlDatabaseManager& result = *manager;
    // The slot runs on the finishing thread, where sender() cannot be relied on: the thread is
    // captured instead.
    const QMetaObject::Connection connection = connect(
        thread, &QThread::finished, this, [this, thread]() { onThreadFinished(thread); }, Qt::DirectConnection);
    m_managers.emplace(thread, ThreadEntry {std::move(manager), connection});
    return result;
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
