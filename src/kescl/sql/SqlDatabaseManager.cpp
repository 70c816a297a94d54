// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlDatabaseManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace
{
const QString kDriver = QStringLiteral("QSQLITE");

// Readers then go on while another connection writes. The pragma is also the first statement that
// reads the file, so a file that is no database fails here instead of at some later query.
bool enableWriteAheadLog(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    return query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next()
        && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}
} // namespace

SqlDatabaseManager::SqlDatabaseManager(const QString& filePath, const QString& connectionName)
    : m_filePath(filePath)
    , m_connectionName(connectionName)
{
}

SqlDatabaseManager::~SqlDatabaseManager()
{
    // A name left registered would make a later connection of the same name refuse to open.
    close();
}

bool SqlDatabaseManager::open()
{
    if (isOpen()) {
        return true;
    }
    const QString name = registryName();
    if (QSqlDatabase::contains(name)) {
        m_database = QSqlDatabase();
        return false;
    }
    m_ownerThread = QThread::currentThread();
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        return false;
    }
    m_database = QSqlDatabase::addDatabase(kDriver, name);
    m_database.setDatabaseName(m_filePath);
    if (m_database.open() && enableWriteAheadLog(m_database)) {
        return true;
    }
    // Keeping the name of a connection that did not open would refuse every later attempt.
    close();
    return false;
}

void SqlDatabaseManager::close()
{
    if (!m_database.isValid()) {
        return;
    }
    const QString name = m_database.connectionName();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

bool SqlDatabaseManager::isOpen()
{
    return m_database.isValid() && m_database.isOpen();
}

bool SqlDatabaseManager::isOwnerThread()
{
    return !m_ownerThread || m_ownerThread == QThread::currentThread();
}

QSqlQuery SqlDatabaseManager::createQuery(const QString& sql)
{
    QSqlQuery query(m_database);
    if (!sql.isEmpty()) {
        // A statement that does not prepare fails when it runs; callers look at that result.
        query.prepare(sql);
    }
    return query;
}

QSqlDatabase& SqlDatabaseManager::database()
{
    return m_database;
}

QString SqlDatabaseManager::registryName() const
{
    return m_connectionName.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : m_connectionName;
}
