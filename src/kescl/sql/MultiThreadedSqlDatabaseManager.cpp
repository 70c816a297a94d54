// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>

#include "kescl/sql/DamagedSqlFile.h"
#include "kescl/sql/SqlDatabaseManager.h"
#include "kescl/sql/SqlStoreCheck.h"
#include "kescl/sql/SqlStoreSalvage.h"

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

void MultiThreadedSqlDatabaseManager::setOwnTables(const QStringList& tables)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_ownTables = tables;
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
        openChecked(manager);
        return;
    }
    checkFile();
    if (!openChecked(manager)) {
        if (!manager.isFileDamaged()) {
            // Locked, or not to be reached: that is no damage, and the next open looks again.
            qWarning("The database %s cannot be opened: %s", qUtf8Printable(m_filePath),
                qUtf8Printable(manager.openError().text()));
            return;
        }
        // Damage that the check could not see, for want of room for its copies.
        replaceFile(QStringLiteral("it cannot be read (%1)").arg(manager.openError().text()), QString(), QString());
        openChecked(manager);
    }
    m_fileChecked = true;
    if (manager.isOpen() && manager.isReadOnly() && !m_keepUnwritten) {
        qWarning("The database %s cannot be written (%s): it was opened read-only, and changes are not kept",
            qUtf8Printable(m_filePath), qUtf8Printable(manager.readOnlyReason().text()));
    }
}

bool MultiThreadedSqlDatabaseManager::openChecked(SqlDatabaseManager& manager)
{
    return m_keepUnwritten ? manager.openReadOnly() : manager.open();
}

void MultiThreadedSqlDatabaseManager::checkFile()
{
    DamagedSqlFile::removeLeftovers(m_filePath);
    QTemporaryDir scratch(DamagedSqlFile::unfinishedFolderTemplate(m_filePath));
    if (!scratch.isValid()) {
        // A folder that cannot be written, or a full disk: the store is opened as it stands, and
        // read-only when it cannot be written.
        return;
    }
    SqlStoreCheck check(m_filePath, m_ownTables, threadConnectionName() + QStringLiteral("_check"));
    const SqlStoreCheck::Verdict verdict = check.run(scratch.path());
    if (verdict == SqlStoreCheck::Verdict::Unchecked && !check.reason().isEmpty()) {
        qWarning(
            "The database %s is used without a check: %s", qUtf8Printable(m_filePath), qUtf8Printable(check.reason()));
    }
    if (verdict == SqlStoreCheck::Verdict::Sound || verdict == SqlStoreCheck::Verdict::Unchecked) {
        return;
    }
    replaceFile(check.reason(), check.salvageSource(), scratch.path());
}

void MultiThreadedSqlDatabaseManager::replaceFile(
    const QString& reason, const QString& salvageSource, const QString& scratchFolder)
{
    // Written to, the store would lose for good what the kept copy was to hold.
    const auto keepUnwritten = [this, &reason](const QString& what) {
        m_keepUnwritten = true;
        qWarning("The database %s cannot be used: %s; %s. It is only read in this run, and changes are not kept",
            qUtf8Printable(m_filePath), qUtf8Printable(reason), qUtf8Printable(what));
    };
    DamagedSqlFile file(m_filePath);
    QTemporaryDir ownScratch(DamagedSqlFile::unfinishedFolderTemplate(m_filePath));
    const QString folder = scratchFolder.isEmpty() ? ownScratch.path() : scratchFolder;
    if ((scratchFolder.isEmpty() && !ownScratch.isValid()) || !file.keepAside(QDateTime::currentDateTimeUtc())) {
        keepUnwritten(QStringLiteral("its files cannot be kept aside (%1)")
                          .arg(file.errorString().isEmpty() ? ownScratch.errorString() : file.errorString()));
        return;
    }
    DamagedSqlFile::reachStep("kept");
    const QString made = QDir(folder).filePath(QStringLiteral("new/") + QFileInfo(m_filePath).fileName());
    SqlStoreSalvage salvage(salvageSource, made, threadConnectionName() + QStringLiteral("_salvage"));
    if (!salvage.run()) {
        keepUnwritten(QStringLiteral("its files were kept in %1, but a new one cannot be made (%2)")
                          .arg(file.keptPath(), salvage.errorString()));
        return;
    }
    DamagedSqlFile::reachStep("made");
    if (!file.replaceWith(made)) {
        keepUnwritten(QStringLiteral("its files were kept in %1, but the new one cannot take its place (%2)")
                          .arg(file.keptPath(), file.errorString()));
        return;
    }
    DamagedSqlFile::reachStep("replaced");
    qWarning("The database %s was replaced by a new one: %s. Its files were kept as they were in %s; %d rows that "
             "could still be read were carried into the new one",
        qUtf8Printable(m_filePath), qUtf8Printable(reason), qUtf8Printable(file.keptPath()), salvage.rowCount());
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
