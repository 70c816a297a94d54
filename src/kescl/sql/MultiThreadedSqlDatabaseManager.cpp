// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

#include <chrono>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>

#include "kescl/sql/DamagedSqlFile.h"
#include "kescl/sql/SqlDatabaseManager.h"
#include "kescl/sql/SqlStoreBusyWait.h"
#include "kescl/sql/SqlStoreCheck.h"
#include "kescl/sql/SqlStoreFiles.h"
#include "kescl/sql/SqlStoreLock.h"
#include "kescl/sql/SqlStoreSalvage.h"

MultiThreadedSqlDatabaseManager::MultiThreadedSqlDatabaseManager(
    const QString& filePath, const QString& connectionBaseName, QObject* parent)
    : QObject(parent)
    // Decided once: every connection, journal, lock and check of the run is of this file, also
    // where the path reaches it through links.
    , m_filePath(SqlStoreFiles::resolvedPath(filePath))
    , m_connectionBaseName(connectionBaseName)
    , m_busyWait(std::make_unique<SqlStoreBusyWait>(m_filePath, m_busyTimeout))
{
}

MultiThreadedSqlDatabaseManager::~MultiThreadedSqlDatabaseManager()
{
    stopDeepCheck();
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

void MultiThreadedSqlDatabaseManager::setEndRequested(std::function<bool()> endRequested)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_busyWait->setStop(endRequested);
    m_endRequested = std::move(endRequested);
}

void MultiThreadedSqlDatabaseManager::closeAll()
{
    // First: a connection that only reads must not be the last one open, as it cannot write
    // the log back.
    stopDeepCheck();
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_shut = true;
        // Only the calling thread's own: another thread may be inside a query on its connection
        // this very moment. It closes its own at its next use, or when it finishes.
        const auto own = m_managers.find(QThread::currentThread());
        if (own != m_managers.end()) {
            own->second.manager->close();
        }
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
        if (m_shut) {
            // Closed on its own thread, after the program's end was asked for.
            manager.close();
        } else if (openIfClosed && !manager.isOpen()) {
            // A thread that asked isOpen first, or whose connection did not open before, still
            // gets an open connection for its queries.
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
    if (!m_fileChecked) {
        checkFile();
    }
    if (m_unavailable) {
        return;
    }
    if (!openChecked(manager)) {
        if (!manager.isFileDamaged() || m_keepUnwritten || m_repairTried) {
            // Locked, or not to be reached, or damage that a repair in this run did not mend.
            reportUnopened(manager.openError().text());
            return;
        }
        // Damage that the check could not see.
        replaceFile(QStringLiteral("it cannot be read (%1)").arg(manager.openError().text()));
        if (m_unavailable) {
            return;
        }
        if (!openChecked(manager)) {
            reportUnopened(manager.openError().text());
            return;
        }
    }
    if (manager.isOpen()) {
        m_busyWait->attach(manager.database());
    }
    if (manager.isOpen() && manager.isReadOnly() && !m_keepUnwritten) {
        m_keepUnwritten = true;
        qWarning("The database %s cannot be written (%s): it was opened read-only, and changes are not kept",
            qUtf8Printable(m_filePath), qUtf8Printable(manager.readOnlyReason().text()));
    }
}

void MultiThreadedSqlDatabaseManager::reportUnopened(const QString& why)
{
    // Every query of every thread fails alike after it: one line says why.
    if (m_unopenedLogged) {
        return;
    }
    m_unopenedLogged = true;
    qWarning("The database %s cannot be opened: %s. It is not used in this run", qUtf8Printable(m_filePath),
        qUtf8Printable(why));
}

bool MultiThreadedSqlDatabaseManager::openChecked(SqlDatabaseManager& manager)
{
    if (m_withoutLog) {
        return manager.openWithoutLog();
    }
    return m_keepUnwritten ? manager.openReadOnly() : manager.open();
}

QString MultiThreadedSqlDatabaseManager::checkFailedMark() const
{
    return m_filePath + QStringLiteral(".check-failed");
}

bool MultiThreadedSqlDatabaseManager::markFile(const QString& mark, QString* error)
{
    // Never waited for: the shut-down waits for the deep check's thread, which marks too.
    const int fd = SqlStoreFiles::openPlainFile(mark, O_WRONLY | O_CREAT, error);
    if (fd < 0) {
        return false;
    }
    ::fsync(fd);
    ::close(fd);
    return true;
}

void MultiThreadedSqlDatabaseManager::markCheckFailed() const
{
    // Something else in the mark's place has every start read every page anyway.
    QString error;
    markFile(checkFailedMark(), &error);
}

void MultiThreadedSqlDatabaseManager::removeCheckFailedMark() const
{
    if (!SqlStoreFiles::isNoPlainFile(checkFailedMark()) && !QFileInfo(checkFailedMark()).isSymLink()) {
        QFile::remove(checkFailedMark());
    }
}

void MultiThreadedSqlDatabaseManager::checkFile()
{
    DamagedSqlFile::removeLeftovers(m_filePath);
    const QFileInfo mark(checkFailedMark());
    const bool markedDamaged = mark.isFile() && !mark.isSymLink();
    // Something else in the mark's place cannot carry what the check beside a run finds: every
    // start then reads every page itself, so that damage is still repaired.
    const bool oddMark = !markedDamaged && (mark.exists() || mark.isSymLink());
    if (oddMark && !m_oddMarkLogged) {
        m_oddMarkLogged = true;
        qWarning("%s is no plain file, so damage found beside a run cannot be marked in it: every page of the "
                 "database is read at the start",
            qUtf8Printable(checkFailedMark()));
    }
    SqlStoreCheck check(m_filePath, m_ownTables, threadConnectionName() + QStringLiteral("_check"));
    check.setBusyTimeout(m_waitedForLock ? 0 : m_busyTimeout);
    check.setStop(m_endRequested);
    m_waitedForLock = true;
    // Every page is read at start only where there is reason to: a log left by a run that ended
    // abruptly, or damage that the last run found. Else that waits for a thread of its own.
    const bool deep = markedDamaged || oddMark || SqlStoreFiles::hasLog(m_filePath);
    check.setDeep(deep);
    const SqlStoreCheck::Verdict verdict = check.run();
    m_unavailable = false;
    switch (verdict) {
    case SqlStoreCheck::Verdict::Locked:
        // Looked at again, without waiting, at the next open.
        m_unavailable = true;
        if (!m_lockLogged) {
            m_lockLogged = true;
            qWarning(
                "The database %s is not used for now: %s", qUtf8Printable(m_filePath), qUtf8Printable(check.reason()));
        }
        return;
    case SqlStoreCheck::Verdict::NoPlainFile:
        m_unavailable = true;
        m_fileChecked = true;
        qWarning(
            "The database %s is not used in this run: %s", qUtf8Printable(m_filePath), qUtf8Printable(check.reason()));
        return;
    case SqlStoreCheck::Verdict::Unchecked:
        m_fileChecked = true;
        if (SqlStoreFiles::hasLog(m_filePath)) {
            keepUnwritten(check.reason(), QStringLiteral("its write-ahead log is left unread"), true);
        } else {
            qWarning("The database %s is used without a check: %s", qUtf8Printable(m_filePath),
                qUtf8Printable(check.reason()));
        }
        return;
    case SqlStoreCheck::Verdict::Sound:
        m_fileChecked = true;
        if (markedDamaged) {
            removeCheckFailedMark();
        }
        if (!deep) {
            startDeepCheck();
        }
        return;
    case SqlStoreCheck::Verdict::Damaged:
    case SqlStoreCheck::Verdict::ForeignLog:
    case SqlStoreCheck::Verdict::ForeignFile:
        m_fileChecked = true;
        replaceFile(check.reason());
        return;
    }
}

void MultiThreadedSqlDatabaseManager::keepUnwritten(const QString& reason, const QString& what, bool withoutLog)
{
    // Written to, the store would lose for good what the kept copy was to hold.
    m_keepUnwritten = true;
    m_withoutLog = m_withoutLog || withoutLog;
    qWarning("The database %s cannot be used: %s; %s. It is only read in this run, and changes are not kept",
        qUtf8Printable(m_filePath), qUtf8Printable(reason), qUtf8Printable(what));
}

void MultiThreadedSqlDatabaseManager::replaceFile(const QString& reason)
{
    // Nobody else reads or writes the store from here to the end of the repair; one that
    // another connection has open is theirs as much as ours, and is never replaced under them.
    // Once in a run: each attempt keeps a copy, and copies of one damage would push out older ones.
    m_repairTried = true;
    SqlStoreLock lock(m_filePath);
    if (!lock.acquire(m_busyTimeout, m_endRequested)) {
        keepUnwritten(reason,
            QStringLiteral("it is left as it is, as another program has it open (%1)").arg(lock.errorString()),
            SqlStoreFiles::hasLog(m_filePath));
        return;
    }
    // Until the new content is committed, a start after a kill is to read every page and repair
    // the store anew from it and its log, as they are then.
    markCheckFailed();
    DamagedSqlFile file(m_filePath);
    if (!file.keepAside(QDateTime::currentDateTimeUtc(), lock)) {
        keepUnwritten(reason, QStringLiteral("its files cannot be kept aside (%1)").arg(file.errorString()), true);
        return;
    }
    DamagedSqlFile::removeOldCopies(m_filePath, file.keptPath());
    DamagedSqlFile::reachStep("kept");
    // Judged once more, now that nobody can change it, on a private copy of what was kept.
    QTemporaryDir scratch(DamagedSqlFile::unfinishedFolderTemplate(m_filePath));
    const QString view = QDir(scratch.path()).filePath(QStringLiteral("view/") + QFileInfo(m_filePath).fileName());
    if (!scratch.isValid() || !file.copyKept(QFileInfo(view).absolutePath())) {
        keepUnwritten(reason,
            QStringLiteral("its files were kept in %1, but no copy to repair from can be made (%2)")
                .arg(file.keptPath(), scratch.isValid() ? file.errorString() : scratch.errorString()),
            true);
        return;
    }
    SqlStoreCheck again(view, m_ownTables, threadConnectionName() + QStringLiteral("_again"));
    const SqlStoreCheck::Verdict verdict = again.run();
    if (verdict == SqlStoreCheck::Verdict::Sound) {
        // Sound after all, once still: the kept copy is not needed.
        QDir(file.keptPath()).removeRecursively();
        removeCheckFailedMark();
        return;
    }
    if (!SqlStoreCheck::isUnusable(verdict)) {
        keepUnwritten(reason,
            QStringLiteral("its files were kept in %1, but they cannot be read to repair from (%2)")
                .arg(file.keptPath(), again.reason()),
            true);
        return;
    }
    QString salvageSource = view;
    if (verdict == SqlStoreCheck::Verdict::ForeignLog) {
        // The file's own rows, without the other database's log.
        QFile::remove(view + QStringLiteral("-wal"));
        QFile::remove(view + QStringLiteral("-shm"));
    } else if (verdict == SqlStoreCheck::Verdict::ForeignFile) {
        salvageSource.clear();
    }
    const QString made = QDir(scratch.path()).filePath(QStringLiteral("new/") + QFileInfo(m_filePath).fileName());
    SqlStoreSalvage salvage(salvageSource, made, threadConnectionName() + QStringLiteral("_salvage"));
    if (!salvage.run()) {
        keepUnwritten(reason,
            QStringLiteral("its files were kept in %1, but a new one cannot be made (%2)")
                .arg(file.keptPath(), salvage.errorString()),
            true);
        return;
    }
    DamagedSqlFile::reachStep("made");
    if (verdict == SqlStoreCheck::Verdict::ForeignLog) {
        // Another database's log holds none of the store's rows, and the kept copy holds it: the
        // new content is not to go in through it, whose pages may be of another size. Cut here,
        // the store is its file alone, as the new content is made from.
        QFile::remove(m_filePath + QStringLiteral("-wal"));
        QFile::remove(m_filePath + QStringLiteral("-shm"));
    }
    if (!file.replaceWith(made, lock)) {
        keepUnwritten(reason,
            QStringLiteral("its files were kept in %1, but the new one cannot take its place (%2); it is "
                           "left as it was, with its journals, and repaired at a later start")
                .arg(file.keptPath(), file.errorString()),
            true);
        return;
    }
    removeCheckFailedMark();
    qWarning("The database %s was replaced by a new one: %s. Its files were kept as they were in %s; %d rows that "
             "could still be read were carried into the new one",
        qUtf8Printable(m_filePath), qUtf8Printable(again.reason()), qUtf8Printable(file.keptPath()),
        salvage.rowCount());
}

void MultiThreadedSqlDatabaseManager::startDeepCheck()
{
    // Named after this manager too: another manager of the same file may check at the same time.
    m_deepCheck = std::make_unique<SqlStoreCheck>(m_filePath, m_ownTables,
        QStringLiteral("%1_deep_%2").arg(m_connectionBaseName).arg(reinterpret_cast<quintptr>(this)));
    // Once the start is over: reading every page of a large store beside it would slow it.
    m_deepCheck->setDelay(std::chrono::seconds(3));
    SqlStoreCheck* const check = m_deepCheck.get();
    const QString mark = checkFailedMark();
    const QString filePath = m_filePath;
    try {
        m_deepCheckThread = std::thread([check, mark, filePath]() {
            const SqlStoreCheck::Verdict verdict = check->run();
            if (SqlStoreCheck::isUnusable(verdict)) {
                // The store is in use now: it is repaired before any connection opens it next time.
                QString error;
                if (markFile(mark, &error)) {
                    qWarning("The database %s is repaired at the next start: %s", qUtf8Printable(filePath),
                        qUtf8Printable(check->reason()));
                } else {
                    qWarning("The database %s is damaged (%s), but that cannot be marked for the next start: %s",
                        qUtf8Printable(filePath), qUtf8Printable(check->reason()), qUtf8Printable(error));
                }
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the pages are read at a later start.
        m_deepCheck.reset();
    }
}

void MultiThreadedSqlDatabaseManager::stopDeepCheck()
{
    std::unique_ptr<SqlStoreCheck> check;
    std::thread thread;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        check = std::move(m_deepCheck);
        thread = std::move(m_deepCheckThread);
    }
    if (check) {
        check->interrupt();
    }
    if (thread.joinable()) {
        thread.join();
    }
}

QString MultiThreadedSqlDatabaseManager::filePath() const
{
    return m_filePath;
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
