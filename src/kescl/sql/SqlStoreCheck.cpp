// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "kescl/sql/SqlDatabaseManager.h"

namespace
{
const QString kLogSuffix = QStringLiteral("-wal");

// A log with content, as SQLite plays it; a folder or a link in its place is none.
bool hasLog(const QString& filePath)
{
    const QFileInfo log(filePath + kLogSuffix);
    return log.isFile() && !log.isSymLink() && log.size() > 0;
}

/** What one copy of the store shows: its tables, or why it cannot be read. */
struct StoreView
{
    bool readable = false;
    QSet<QString> tables;
    QString error;
    QString quickCheck;
};

StoreView look(const QString& path, const QString& connectionName, bool quickCheck)
{
    StoreView view;
    SqlDatabaseManager copy(path, connectionName);
    if (!copy.open()) {
        view.error = copy.openError().text();
        return view;
    }
    QSqlQuery query(copy.database());
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        view.error = query.lastError().text();
        return view;
    }
    while (query.next()) {
        view.tables.insert(query.value(0).toString());
    }
    if (query.lastError().isValid()) {
        view.error = query.lastError().text();
        return view;
    }
    view.readable = true;
    if (quickCheck) {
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
        // One line in the program's log.
        view.quickCheck = findings.join(QStringLiteral("; ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return view;
}
} // namespace

SqlStoreCheck::SqlStoreCheck(const QString& filePath, const QStringList& ownTables, const QString& connectionName)
    : m_filePath(filePath)
    , m_ownTables(ownTables)
    , m_connectionName(connectionName)
{
}

SqlStoreCheck::Verdict SqlStoreCheck::run(const QString& scratchFolder)
{
    m_reason.clear();
    m_salvageSource.clear();
    return judge(scratchFolder);
}

SqlStoreCheck::Verdict SqlStoreCheck::judge(const QString& scratchFolder)
{
    const QFileInfo file(m_filePath);
    const bool withLog = hasLog(m_filePath);
    if (!file.exists() && !withLog) {
        return Verdict::Sound;
    }
    if (file.exists() && !file.isFile()) {
        // A folder in the file's place is nobody's store: it is left alone, and the store fails to open.
        return Verdict::Unchecked;
    }
    if (file.size() == 0 && !withLog) {
        return Verdict::Sound;
    }
    if (file.size() == 0) {
        m_reason = QStringLiteral("a write-ahead log lies beside an empty file");
        return Verdict::ForeignLog;
    }
    const QString whole = QDir(scratchFolder).filePath(QStringLiteral("whole"));
    const QString alone = QDir(scratchFolder).filePath(QStringLiteral("alone"));
    if (!copyStore(whole, withLog) || (withLog && !copyStore(alone, false))) {
        m_reason = QStringLiteral("no copy to check could be made");
        return Verdict::Unchecked;
    }
    const StoreView played = look(copyPath(whole), m_connectionName + QStringLiteral("_whole"), true);
    if (withLog) {
        // Tables that the file holds and the log takes away: the log is another database's.
        const StoreView fileAlone = look(copyPath(alone), m_connectionName + QStringLiteral("_alone"), false);
        if (fileAlone.readable && (!played.readable || !(fileAlone.tables - played.tables).isEmpty())) {
            m_reason = played.readable
                ? QStringLiteral("its write-ahead log belongs to another database")
                : QStringLiteral("its write-ahead log does not belong to it (%1)").arg(played.error);
            m_salvageSource = copyPath(alone);
            return Verdict::ForeignLog;
        }
    }
    if (!played.readable) {
        m_reason = QStringLiteral("it cannot be read (%1)").arg(played.error);
        return Verdict::Damaged;
    }
    if (played.quickCheck != QLatin1String("ok")) {
        m_reason = QStringLiteral("SQLite's quick check found damage (%1)").arg(played.quickCheck.left(500));
        m_salvageSource = copyPath(whole);
        return Verdict::Damaged;
    }
    // An empty schema holds nothing and is taken as a new store.
    bool ownTable = m_ownTables.isEmpty() || played.tables.isEmpty();
    for (const QString& table : m_ownTables) {
        ownTable = ownTable || played.tables.contains(table);
    }
    if (!ownTable) {
        m_reason = QStringLiteral("it holds none of the program's tables");
        return Verdict::ForeignFile;
    }
    return Verdict::Sound;
}

QString SqlStoreCheck::reason() const
{
    return m_reason;
}

QString SqlStoreCheck::salvageSource() const
{
    return m_salvageSource;
}

bool SqlStoreCheck::copyStore(const QString& folder, bool withLog) const
{
    if (!QDir().mkpath(folder) || !QFile::copy(m_filePath, copyPath(folder))) {
        return false;
    }
    return !withLog || QFile::copy(m_filePath + kLogSuffix, copyPath(folder) + kLogSuffix);
}

QString SqlStoreCheck::copyPath(const QString& folder) const
{
    return QDir(folder).filePath(QFileInfo(m_filePath).fileName());
}
