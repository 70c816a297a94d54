// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlDatabaseManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include "kescl/sql/SqlErrorCause.h"
#include "kescl/sql/SqlStoreFiles.h"

namespace
{
const QString kDriver = QStringLiteral("QSQLITE");

// SQLite's primary result codes; the driver reports extended ones, whose low byte is the primary.
constexpr int kSqlitePerm = 3;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoError = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;
constexpr int kPrimaryCodeMask = 0xff;

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & kPrimaryCodeMask : -1;
}

// A file that cannot be written, a folder where the write-ahead log cannot be made, a full disk or
// one that fails to write: worth reading without writing. A lock held by another connection is not
// among them: that passes.
bool isUnwritable(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == kSqlitePerm || code == kSqliteReadOnly || code == kSqliteCantOpen || code == kSqliteIoError
        || code == kSqliteFull;
}

bool isDamage(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

// Runs a statement whose first row must exist; the error says why it did not.
bool firstRow(const QSqlDatabase& database, const QString& sql, QVariant* value, QSqlError* error)
{
    QSqlQuery query(database);
    if (!query.exec(sql)) {
        *error = query.lastError();
        return false;
    }
    if (!query.next()) {
        *error = query.lastError().isValid() ? query.lastError()
                                             : QSqlError(QStringLiteral("No answer"), sql, QSqlError::StatementError);
        return false;
    }
    *value = query.value(0);
    return true;
}

// Readers then go on while another connection writes.
bool enableWriteAheadLog(const QSqlDatabase& database, QSqlError* error)
{
    QVariant mode;
    if (!firstRow(database, QStringLiteral("PRAGMA journal_mode=WAL"), &mode, error)) {
        return false;
    }
    if (mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *error = QSqlError(
            QStringLiteral("The write-ahead log is not in use"), mode.toString(), QSqlError::ConnectionError);
        return false;
    }
    return true;
}

// SQLite reads the file lazily: reading the schema at open shows a file that is no database or
// whose first pages are damaged here, instead of at some later query.
bool readSchema(const QSqlDatabase& database, QSqlError* error)
{
    QVariant count;
    return firstRow(database, QStringLiteral("SELECT count(*) FROM sqlite_master"), &count, error);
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
    return openWith(true);
}

bool SqlDatabaseManager::openReadOnly()
{
    return openWith(false);
}

bool SqlDatabaseManager::openWithoutLog()
{
    if (isOpen()) {
        return true;
    }
    m_openError = QSqlError();
    const QString name = registryName();
    if (QSqlDatabase::contains(name)) {
        m_openError = QSqlError(QStringLiteral("The connection name is taken"), name, QSqlError::ConnectionError);
        return false;
    }
    m_ownerThread = QThread::currentThread();
    if (SqlStoreFiles::isNoPlainFile(m_filePath) || !SqlStoreFiles::oddCompanion(m_filePath).isEmpty()
        || !QFileInfo::exists(m_filePath)) {
        m_openError
            = QSqlError(QStringLiteral("There is no plain file to read"), m_filePath, QSqlError::ConnectionError);
        return false;
    }
    m_readOnlyReason
        = QSqlError(QStringLiteral("Its write-ahead log could not be checked"), m_filePath, QSqlError::ConnectionError);
    return openAs(Access::Immutable, name);
}

bool SqlDatabaseManager::openWith(bool mayWrite)
{
    if (isOpen()) {
        return true;
    }
    m_openError = QSqlError();
    const QString name = registryName();
    if (QSqlDatabase::contains(name)) {
        m_database = QSqlDatabase();
        m_openError = QSqlError(QStringLiteral("The connection name is taken"), name, QSqlError::ConnectionError);
        return false;
    }
    m_ownerThread = QThread::currentThread();
    // Opening a FIFO or a device may wait for ever, and none of them holds a store.
    if (SqlStoreFiles::isNoPlainFile(m_filePath)) {
        m_openError = QSqlError(QStringLiteral("It is no plain file"), m_filePath, QSqlError::ConnectionError);
        return false;
    }
    const QString oddCompanion = SqlStoreFiles::oddCompanion(m_filePath);
    if (!oddCompanion.isEmpty()) {
        m_openError = QSqlError(
            QStringLiteral("A journal beside it is no plain file"), oddCompanion, QSqlError::ConnectionError);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        m_openError = QSqlError(QStringLiteral("The folder cannot be made"), QFileInfo(m_filePath).absolutePath(),
            QSqlError::ConnectionError);
        return false;
    }
    const QFileInfo file(m_filePath);
    m_readOnlyReason = QSqlError();
    if (mayWrite && (!file.exists() || file.isWritable())) {
        if (openAs(Access::ReadWrite, name)) {
            return true;
        }
        if (!isUnwritable(m_openError)) {
            return false;
        }
        m_readOnlyReason = m_openError;
    } else if (mayWrite) {
        m_readOnlyReason
            = QSqlError(QStringLiteral("The file is not writable"), m_filePath, QSqlError::ConnectionError);
    }
    if (openAs(Access::ReadOnly, name)) {
        return true;
    }
    // A reader of a file in write-ahead-log mode makes the log's index beside it; where nothing can
    // be made the file is read as it stands. Changes still waiting in a log would be missed so.
    if (!isUnwritable(m_openError) || SqlStoreFiles::hasLog(m_filePath)) {
        return false;
    }
    if (!m_readOnlyReason.isValid()) {
        m_readOnlyReason = m_openError;
    }
    return openAs(Access::Immutable, name);
}

bool SqlDatabaseManager::openAs(Access access, const QString& name)
{
    m_database = QSqlDatabase::addDatabase(kDriver, name);
    switch (access) {
    case Access::ReadWrite:
        m_database.setDatabaseName(m_filePath);
        break;
    case Access::ReadOnly:
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_database.setDatabaseName(m_filePath);
        break;
    case Access::Immutable:
        m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        m_database.setDatabaseName(
            QUrl::fromLocalFile(m_filePath).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        break;
    }
    // A log or index that a failed open began, on a full disk for instance, holds nothing.
    const SqlStoreFiles::Missing before = SqlStoreFiles::missingJournals(m_filePath);
    QSqlError error;
    bool opened = m_database.open();
    if (!opened) {
        error = m_database.lastError();
    } else {
        opened = (access != Access::ReadWrite || enableWriteAheadLog(m_database, &error))
            && readSchema(m_database, &error);
    }
    if (opened) {
        m_readOnly = access != Access::ReadWrite;
        m_openError = QSqlError();
        return true;
    }
    // Asked of the connection before anything else runs on it.
    m_openError = SqlErrorCause::withCause(error, m_database.driver());
    // Keeping the name of a connection that did not open would refuse every later attempt.
    close();
    // Another connection may have made them meanwhile: they go only when none uses them.
    SqlStoreFiles::removeUnusedJournals(m_filePath, before);
    return false;
}

void SqlDatabaseManager::close()
{
    m_readOnly = false;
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

bool SqlDatabaseManager::isReadOnly() const
{
    return m_readOnly;
}

bool SqlDatabaseManager::isFileDamaged() const
{
    return isDamage(m_openError);
}

QSqlError SqlDatabaseManager::readOnlyReason() const
{
    return m_readOnlyReason;
}

QSqlError SqlDatabaseManager::openError() const
{
    return m_openError;
}

QString SqlDatabaseManager::registryName() const
{
    return m_connectionName.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : m_connectionName;
}
