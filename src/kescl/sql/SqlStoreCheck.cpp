// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreCheck.h"

#include <sqlite3.h>
#include <thread>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include "kescl/sql/SqlErrorCause.h"
#include "kescl/sql/SqlStoreFiles.h"

namespace
{
const QString kDriver = QStringLiteral("QSQLITE");
constexpr int kPrimaryCodeMask = 0xff;
constexpr int kBusyStepMs = 10;

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & kPrimaryCodeMask : -1;
}

// One line in the program's log.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}
} // namespace

/** What one view of the store shows: its tables and the quick check's findings, or why it cannot be read. */
struct SqlStoreCheck::View
{
    bool readable = false;
    QSet<QString> tables;
    QString error;
    int errorCode = -1;
    QString quickCheck = QStringLiteral("ok");
};

SqlStoreCheck::SqlStoreCheck(const QString& filePath, const QStringList& ownTables, const QString& connectionName)
    : m_filePath(filePath)
    , m_ownTables(ownTables)
    , m_connectionName(connectionName)
{
}

void SqlStoreCheck::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
}

void SqlStoreCheck::setStop(std::function<bool()> stop)
{
    m_stop = std::move(stop);
}

int SqlStoreCheck::onBusy(void* self, int count)
{
    const auto* const check = static_cast<const SqlStoreCheck*>(self);
    // Counted in steps, not read off a clock that may jump.
    if ((check->m_stop && check->m_stop()) || count * kBusyStepMs >= check->m_busyTimeout) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyStepMs));
    return 1;
}

void SqlStoreCheck::setDeep(bool deep)
{
    m_deep = deep;
}

void SqlStoreCheck::setDelay(std::chrono::milliseconds delay)
{
    m_delay = delay;
}

SqlStoreCheck::Verdict SqlStoreCheck::run()
{
    m_reason.clear();
    if (m_delay.count() > 0) {
        std::unique_lock<std::mutex> locker(m_handleMutex);
        if (m_woken.wait_for(locker, m_delay, [this]() { return m_interrupted.load(); })) {
            m_reason = QStringLiteral("the check was stopped");
            return Verdict::Unchecked;
        }
    }
    return judge();
}

void SqlStoreCheck::interrupt()
{
    std::lock_guard<std::mutex> locker(m_handleMutex);
    m_interrupted = true;
    m_woken.notify_all();
    if (m_handle) {
        sqlite3_interrupt(static_cast<sqlite3*>(m_handle));
    }
}

QString SqlStoreCheck::reason() const
{
    return m_reason;
}

bool SqlStoreCheck::isUnusable(Verdict verdict)
{
    return verdict == Verdict::Damaged || verdict == Verdict::ForeignLog || verdict == Verdict::ForeignFile;
}

SqlStoreCheck::View SqlStoreCheck::look(bool withLog)
{
    View view;
    const QString name = m_connectionName + (withLog ? QStringLiteral("_played") : QStringLiteral("_alone"));
    // A connection that only reads makes an empty log and its index beside a file without them;
    // they go again unless another connection uses them by then.
    const SqlStoreFiles::Missing before = SqlStoreFiles::missingJournals(m_filePath);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(kDriver, name);
        if (withLog) {
            // A connection that only reads never writes the log into the file, not even as the last one to close.
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            database.setDatabaseName(m_filePath);
        } else {
            // The file as it stands, without its log; only for a file nobody else can write now.
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            database.setDatabaseName(
                QUrl::fromLocalFile(m_filePath).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        }
        const auto fail = [&view, &database](const QSqlError& error) {
            view.readable = false;
            view.error = oneLine(SqlErrorCause::withCause(error, database.driver()).text());
            // An error without SQLite's code is no sign of damage.
            view.errorCode = primaryCode(error) >= 0 ? primaryCode(error) : SQLITE_ERROR;
        };
        if (!database.open()) {
            fail(database.lastError());
        } else {
            {
                std::lock_guard<std::mutex> locker(m_handleMutex);
                const QVariant handle = database.driver()->handle();
                m_handle = qstrcmp(handle.typeName(), "sqlite3*") == 0
                    ? *static_cast<sqlite3* const*>(handle.constData())
                    : nullptr;
                if (m_handle) {
                    sqlite3_busy_handler(static_cast<sqlite3*>(m_handle), &SqlStoreCheck::onBusy, this);
                }
                if (m_interrupted) {
                    sqlite3_interrupt(static_cast<sqlite3*>(m_handle));
                }
            }
            QSqlQuery query(database);
            // One read transaction: the tables and the pages below are of one moment of the store.
            if (!query.exec(QStringLiteral("BEGIN"))
                || !query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
                fail(query.lastError());
            } else {
                view.readable = true;
                while (query.next()) {
                    view.tables.insert(query.value(0).toString());
                }
                if (query.lastError().isValid()) {
                    fail(query.lastError());
                }
            }
            if (view.readable && m_deep) {
                // A page too damaged to be looked at is a finding like the others.
                QStringList findings;
                if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
                    findings << query.lastError().text();
                }
                while (query.isActive() && query.next()) {
                    findings << query.value(0).toString();
                }
                if (query.lastError().isValid()) {
                    findings << query.lastError().text();
                }
                view.quickCheck = oneLine(findings.join(QStringLiteral("; ")));
            }
            query.exec(QStringLiteral("ROLLBACK"));
            query.finish();
            std::lock_guard<std::mutex> locker(m_handleMutex);
            m_handle = nullptr;
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    SqlStoreFiles::removeUnusedJournals(m_filePath, before);
    if (m_interrupted) {
        view.readable = false;
        view.error = QStringLiteral("the check was stopped");
        view.errorCode = SQLITE_INTERRUPT;
    }
    return view;
}

bool SqlStoreCheck::rollBack()
{
    // A connection that only reads cannot roll back what a writer that was cut short left in a
    // rollback journal; one that may write does so at its first read, as SQLite's connections
    // all do. It writes no log back into the file.
    sqlite3* connection = nullptr;
    bool read = sqlite3_open_v2(QFile::encodeName(m_filePath).constData(), &connection, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK;
    if (read) {
        sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(connection, m_busyTimeout);
        read = sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(connection);
    return read;
}

SqlStoreCheck::Verdict SqlStoreCheck::judge()
{
    if (SqlStoreFiles::isNoPlainFile(m_filePath)) {
        m_reason = QStringLiteral("it is no plain file");
        return Verdict::NoPlainFile;
    }
    const QString oddCompanion = SqlStoreFiles::oddCompanion(m_filePath);
    if (!oddCompanion.isEmpty()) {
        m_reason = QStringLiteral("%1 beside it is no plain file").arg(oddCompanion);
        return Verdict::NoPlainFile;
    }
    const QFileInfo file(m_filePath);
    const bool withLog = SqlStoreFiles::hasLog(m_filePath);
    if ((!file.exists() || file.size() == 0) && !withLog) {
        return Verdict::Sound;
    }
    if (!file.exists() || file.size() == 0) {
        m_reason = QStringLiteral("a write-ahead log lies beside an empty file");
        return Verdict::ForeignLog;
    }
    View played = look(true);
    if (played.errorCode == SQLITE_READONLY && rollBack()) {
        played = look(true);
    }
    switch (played.errorCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        m_reason = m_stop && m_stop()
            ? QStringLiteral("the wait for another program's lock was ended, as the program is to end")
            : QStringLiteral("another program keeps it locked (%1)").arg(played.error);
        return Verdict::Locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case -1:
        break;
    default:
        m_reason = QStringLiteral("it cannot be read here (%1)").arg(played.error);
        return Verdict::Unchecked;
    }
    bool ownTable = m_ownTables.isEmpty() || played.tables.isEmpty();
    for (const QString& table : m_ownTables) {
        ownTable = ownTable || played.tables.contains(table);
    }
    if (played.readable && ownTable && played.quickCheck == QLatin1String("ok")) {
        return Verdict::Sound;
    }
    if (withLog && (!played.readable || !ownTable)) {
        // The program's tables in the file, and the log takes them all away: the log is another database's.
        const View alone = look(false);
        bool ownAlone = false;
        for (const QString& table : m_ownTables) {
            ownAlone = ownAlone || alone.tables.contains(table);
        }
        if (alone.readable && (ownAlone || (m_ownTables.isEmpty() && !played.readable))) {
            m_reason = played.readable
                ? QStringLiteral("its write-ahead log belongs to another database")
                : QStringLiteral("its write-ahead log does not belong to it (%1)").arg(played.error);
            return Verdict::ForeignLog;
        }
    }
    if (!played.readable) {
        m_reason = QStringLiteral("it cannot be read (%1)").arg(played.error);
        return Verdict::Damaged;
    }
    if (played.quickCheck != QLatin1String("ok")) {
        m_reason = QStringLiteral("SQLite's quick check found damage (%1)").arg(played.quickCheck.left(500));
        return Verdict::Damaged;
    }
    m_reason = QStringLiteral("it holds none of the program's tables");
    return Verdict::ForeignFile;
}
