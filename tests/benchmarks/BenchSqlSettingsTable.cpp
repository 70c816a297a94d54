// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Times the settings table's setValue and value against the same statements written directly with
// QSqlQuery on the same connection, in one run, and prints how fast the table is next to them.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSharedPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"

namespace
{
// Keys per timed pass; per-call times divide a pass by this count.
constexpr int kKeys = 200;
// Passes per operation; with 25 samples the median is the 13th smallest.
constexpr int kRounds = 25;

bool directSetValue(const QSqlDatabase& database, const QString& name, const QString& value)
{
    QSqlQuery query(database);
    // SQLite's insert-or-replace statement; the write counts as done only when exec succeeds and
    // at least one row was affected.
    query.prepare(QStringLiteral("REPLACE INTO Settings (Name, Value) VALUES (:Name, :Value)"));
    query.bindValue(QStringLiteral(":Name"), name);
    query.bindValue(QStringLiteral(":Value"), value);
    return query.exec() && query.numRowsAffected() > 0;
}

QString directValue(const QSqlDatabase& database, const QString& name)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT Value FROM Settings WHERE Name = :Name"));
    query.bindValue(QStringLiteral(":Name"), name);
    // A failed exec or a missing row gives a null QString, which then fails the comparison with
    // value in main.
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// Nanoseconds one pass of work over every key takes.
qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

// Takes a copy so sorting leaves the caller's vector alone; for an even count the upper middle
// sample is taken, and samples must not be empty.
qint64 median(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Without a scratch folder there is no path for the database file, so the run stops with 1.
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    auto manager
        = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(dir.filePath(QStringLiteral("db.sqlite")), QString());
    const SqlSettingsTable table(manager);
    // The direct statements run on this manager's connection, the same manager the table was built
    // from.
    const QSqlDatabase database = manager->database();

    QStringList names;
    for (int i = 0; i < kKeys; ++i) {
        names << QStringLiteral("js_setting_%1").arg(i);
    }
    const QString value = QStringLiteral("{\"theme\":\"dark\",\"zoom\":1.25}");
    // Every call is made before the && with ok, so a failure never skips later calls; ok stays
    // false once any call fails.
    bool ok = true;
    std::vector<qint64> tableSet, directSet, tableGet, directGet;
    // The two kinds take turns, so that drift of the machine falls on both alike.
    for (int round = 0; round < kRounds; ++round) {
        tableSet.push_back(timed([&]() {
            for (const QString& name : names) {
                ok = table.setValue(name, value) && ok;
            }
        }));
        directSet.push_back(timed([&]() {
            for (const QString& name : names) {
                ok = directSetValue(database, name, value) && ok;
            }
        }));
        // Reads follow both writes of the round, so every key already holds value when it is read.
        tableGet.push_back(timed([&]() {
            for (const QString& name : names) {
                ok = table.value(name) == value && ok;
            }
        }));
        directGet.push_back(timed([&]() {
            for (const QString& name : names) {
                ok = directValue(database, name) == value && ok;
            }
        }));
    }
    if (!ok) {
        std::fprintf(stderr, "a write or a read failed\n");
        return 1;
    }

    // Medians are nanoseconds for a pass of kKeys calls; dividing by 1000 * kKeys gives
    // microseconds per call, e.g. 4,000,000 ns / 200,000 = 20 us.
    const double perOp = 1000.0 * kKeys;
    const qint64 tableSetNs = median(tableSet), directSetNs = median(directSet);
    const qint64 tableGetNs = median(tableGet), directGetNs = median(directGet);
    // Direct time over table time is the table's speed next to direct: direct 16 us and table 20
    // us give 0.8, and 1 means equal.
    const double setRatio = double(directSetNs) / double(tableSetNs);
    const double getRatio = double(directGetNs) / double(tableGetNs);
    // Each operation on its own must keep up, not only the two together.
    const double ratio = std::min(setRatio, getRatio);
    std::printf("setValue: table %.2f us, direct %.2f us per call, speed ratio %.3f\n", tableSetNs / perOp,
        directSetNs / perOp, setRatio);
    std::printf("value:    table %.2f us, direct %.2f us per call, speed ratio %.3f\n", tableGetNs / perOp,
        directGetNs / perOp, getRatio);
    std::printf("ratio %.3f (table speed / direct speed, the lower of the two; target at least 0.8): %s\n", ratio,
        ratio >= 0.8 ? "met" : "NOT met");
    // The exit status is 0 whether or not the target is met; only a missing scratch folder or a
    // failed write or read gives 1.
    return 0;
}
