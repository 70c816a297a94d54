// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "support/TavdeskProcessFixture.h"
#include "support/TestChildProcess.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/TestReadOnlyMount.h"
#include "support/TestServiceSettings.h"
#include "support/TestSmallFileSystem.h"
#include "support/TestSqlStores.h"
#include "support/TestTlsCertificates.h"
#include "support/TestWait.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;
const QString kCheckPath = QStringLiteral("/desktop_init/up");
// The scheduled checks look once a minute, the first time a minute after the start.
constexpr int kCheckRoundMs = 60000;

// The value the storing page gives key<i>: long ones fill a table over several pages.
QString storedValue(int i, int padding)
{
    return QStringLiteral("value%1").arg(i) + QString(padding, QLatin1Char('v'));
}

// Stores count values, "key<i>" = storedValue(i, padding) for i from first on, one after the
// other, then reports how many were acknowledged to its own server: "/report?stored=<n>".
QByteArray pageStoring(int count, int padding, int first)
{
    return QByteArrayLiteral("<html><body><script>\n"
                             "var ok = 0;\n"
                             "function put(i) {\n"
                             "    if (i === FIRST + COUNT) { new Image().src = '/report?stored=' + ok; return; }\n"
                             "    var x = new XMLHttpRequest();\n"
                             "    x.onloadend = function () {\n"
                             "        if (x.status === 200 && JSON.parse(x.responseText)[0] === true) { ++ok; }\n"
                             "        put(i + 1);\n"
                             "    };\n"
                             "    x.open('POST', 'http://api/settings/setValue', true);\n"
                             "    x.send(JSON.stringify(['key' + i, 'value' + i + 'v'.repeat(PADDING)]));\n"
                             "}\n"
                             "put(FIRST);\n"
                             "</script></body></html>")
        .replace("FIRST", QByteArray::number(first))
        .replace("COUNT", QByteArray::number(count))
        .replace("PADDING", QByteArray::number(padding));
}
} // namespace

/**
 * The program's database in the state a user's disk may leave it: damaged, or on a folder that
 * cannot be written. The real tavdesk with the shipped page, which reads and stores the time of
 * its last visit at every load, on an X server of the test's own.
 */
class TestTavdeskStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testDamagedDatabaseIsMovedAsideAndMadeAnew_data();
    void testDamagedDatabaseIsMovedAsideAndMadeAnew();
    void testReadOnlyFolderIsReadNotWritten_data();
    void testReadOnlyFolderIsReadNotWritten();
    void testReadOnlyFolderChecksOncePerRun();
    void testOrderlyExitLeavesEveryValueInTheFile_data();
    void testOrderlyExitLeavesEveryValueInTheFile();
    void testForeignStoreIsKeptAside_data();
    void testForeignStoreIsKeptAside();
    void testDamagedPageIsHealed();
    void testKillDuringRepairLeavesAStore_data();
    void testKillDuringRepairLeavesAStore();
    void testUnwritableStoreIsReadNotWritten_data();
    void testUnwritableStoreIsReadNotWritten();
    void testDiskFullDuringTheRunIsToldOnce();
    void testSecondWriterDuringStartsLosesNothing();
    void testLockedStoreStillAnswersThePage();
    void testFifoInTheStoresPlace_data();
    void testFifoInTheStoresPlace();
    void testRepeatedDamageKeepsThreeCopies();
    void testForeignLogWithoutRoomIsNotPlayed();
    void testOwnLogThatRenamesATableIsPlayed();
    void testOddMarkHangsNothingAndStopsNoRepair_data();
    void testOddMarkHangsNothingAndStopsNoRepair();
    void testWriterThatReconnectsLosesNothingToRepairs();
    void testIdleShellDuringRepairLeavesACheckpointableStore();
    void testClockSetBackKeepsTheNewCopy();
    void testRowsOfATableWithoutIndexAreCarried();
    void testWriteLockCostsOneWait();
    void testWriterBetweenKillAndNextStartLosesNothing_data();
    void testWriterBetweenKillAndNextStartLosesNothing();
    void testRunBesideAReaderAfterAKilledRepairKeepsItsValues();
    void testFifoBesideTheStoreHangsNothing_data();
    void testFifoBesideTheStoreHangsNothing();
    void testDamagedRootPageIsRepaired();
    void testDamagedSchemaPageIsRepaired();
    void testDamagedFirstLeafIsRepaired();
    void testStoreRemovedAfterAKilledRepairKeepsLaterValues();
    void testReaderAcrossTheRunThenOrderlyExit();
    void testRandomKillsDuringRepairsBesideAWriterLoseNothing();
    void testFullDiskDuringTheRestoreLeavesTheStoreAsItWas_data();
    void testFullDiskDuringTheRestoreLeavesTheStoreAsItWas();
    void testStoreBehindALinkIsRepaired_data();
    void testStoreBehindALinkIsRepaired();
    void testRepairKeepsTheLayout_data();
    void testRepairKeepsTheLayout();
    void testEndRequestEndsTheWaitForALock();
    void testLinkToAStoreNotThereYet_data();
    void testLinkToAStoreNotThereYet();

private:
    /** What the page's visit met: the stored last visit it read, and whether storing the new one succeeded. */
    struct Visit
    {
        QString previous;
        QString stored;
        bool saved = false;
    };

    /** Starts the program, waits for the page's visit and ends the program: shut down, or killed. */
    Visit runVisit(bool orderly = true);
    Visit visitOfThisRun() const;
    QString dataDir() const;
    QString databasePath() const;
    QStringList damagedCopies() const;
    /**
     * Starts the program with a page that stores count values and waits for its report: the
     * number of values acknowledged, -1 when none came. The program is left running, with the
     * page set for later starts too.
     */
    int startStoring(int count, int padding = 0, int first = 0);
    /** Stores count values in a run that is shut down; the rows they make. Later runs show the shipped page. */
    QStringList storeValues(int count, int padding = 0);

    /** Fills a table of another program, keyed only by its row ids, with rows of 200 characters. */
    bool fillOtherTable(const QString& table, int rows) const;
    /** Damages a page of table that only reading every page finds, and has the next start read every page. */
    int damageForNextStart(const QString& table) const;
    /** How many of the settings rows values, "Name=Value", the store file alone holds. */
    int valuesInFileAlone(const QStringList& values) const;
    /** The rows of table in the store file alone. */
    int rowsInFileAlone(const QString& table) const;

    std::unique_ptr<TestHttpServer> m_ui;
    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<TestDownloadServer> m_service;
};

void TestTavdeskStore::initTestCase()
{
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
}

void TestTavdeskStore::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    m_service = std::make_unique<TestDownloadServer>();
    m_service->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    QVERIFY(m_service->start());
    QSettings& settings = m_tavdesk->settings();
    setTestService(settings, m_service->serverPort(), m_certificates->caFile());
    settings.setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    // Not a first run: no run-state reports to the service.
    settings.setValue(QStringLiteral("uuid"), QStringLiteral("{5b3b6c9e-3f43-4d5e-9a35-7f0e1c2d4b61}"));
    m_tavdesk->logPageCalls();
    m_ui = std::make_unique<TestHttpServer>();
    QVERIFY(m_ui->start());
}

void TestTavdeskStore::cleanup()
{
    if (m_tavdesk) {
        m_tavdesk->kill();
    }
    m_tavdesk.reset();
    m_service.reset();
    m_ui.reset();
}

QString TestTavdeskStore::dataDir() const
{
    return m_tavdesk->profile().dataHome() + QStringLiteral("/Brenmark/Tavora");
}

QString TestTavdeskStore::databasePath() const
{
    return dataDir() + QStringLiteral("/db.sqlite");
}

QStringList TestTavdeskStore::damagedCopies() const
{
    // Each kept copy is a folder that holds the file and its journals.
    static const QRegularExpression copy(QStringLiteral("^db\\.sqlite\\.damaged-\\d{8}T\\d{6}Z(-\\d+)?$"));
    return QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(copy);
}

TestTavdeskStore::Visit TestTavdeskStore::visitOfThisRun() const
{
    static const QRegularExpression visit(
        QStringLiteral("https://api/settings/value\n     POST data: \\[\"lastVisit\"\\]\n<== \\[RESPONSE\\] \\[\n    "
                       "\"([^\"]*)\"\n\\]\n"
                       "[\\s\\S]*?https://api/settings/setValue\n     POST data: \\[\"lastVisit\",\"([^\"]+)\"\\]\n"
                       "<== \\[RESPONSE\\] \\[\n    (true|false)\n\\]"));
    const QRegularExpressionMatch match = visit.match(m_tavdesk->callLog());
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1), match.captured(2), match.captured(3) == QLatin1String("true")};
}

TestTavdeskStore::Visit TestTavdeskStore::runVisit(bool orderly)
{
    QFile::remove(m_tavdesk->callLogFile());
    if (!m_tavdesk->start()) {
        return {};
    }
    // A visit not seen in time leaves an empty one, which the test's checks then report.
    const auto visited = TestWait::forSnapshot(
        [this]() { return visitOfThisRun(); }, [](const Visit& seen) { return !seen.stored.isEmpty(); }, kWaitMs);
    const Visit visit = visited.satisfied ? visited.value : Visit();
    if (!orderly) {
        m_tavdesk->kill();
    } else if (!m_tavdesk->shutDown()) {
        return {};
    }
    return visit;
}

void TestTavdeskStore::testDamagedDatabaseIsMovedAsideAndMadeAnew_data()
{
    QTest::addColumn<bool>("headerOverwritten");

    QTest::addRow("first 32 bytes overwritten") << true;
    QTest::addRow("cut to 5000 bytes") << false;
}

void TestTavdeskStore::testDamagedDatabaseIsMovedAsideAndMadeAnew()
{
    QFETCH(bool, headerOverwritten);

    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    QByteArray damaged = TestFiles::read(databasePath());
    QVERIFY(damaged.size() > 5000);
    if (headerOverwritten) {
        damaged.replace(0, 32, QByteArray(32, '\0'));
    } else {
        damaged.truncate(5000);
    }
    QVERIFY(TestFiles::write(databasePath(), damaged));

    // The damaged file goes aside as it was, the log says where, and this run's values are kept.
    const Visit healed = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(healed.saved, qPrintable(errors));
    QCOMPARE(healed.previous, QString());
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    const QString kept = QDir(dataDir()).filePath(copies.first());
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite")), damaged);
    QVERIFY2(errors.contains(QStringLiteral("was replaced by a new one")) && errors.contains(kept), qPrintable(errors));

    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, healed.stored);
    QCOMPARE(damagedCopies(), copies);
}

void TestTavdeskStore::testReadOnlyFolderIsReadNotWritten_data()
{
    QTest::addColumn<bool>("logFolded");

    QTest::addRow("shut down: log folded into the file") << true;
    QTest::addRow("killed: log left beside the file") << false;
}

void TestTavdeskStore::testReadOnlyFolderIsReadNotWritten()
{
    QFETCH(bool, logFolded);

    const Visit first = runVisit(logFolded);
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(QFileInfo::exists(databasePath() + QStringLiteral("-wal")), !logFolded);
    const QByteArray stored = TestFiles::read(databasePath());
    const QStringList files = QDir(dataDir()).entryList(QDir::Files);

    TestReadOnlyMount medium(dataDir());
    if (!medium.isValid()) {
        QSKIP(qPrintable(medium.errorString()));
    }
    const Visit readOnly = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QCOMPARE(readOnly.previous, first.stored);
    QVERIFY(!readOnly.stored.isEmpty());
    QVERIFY(!readOnly.saved);
    QVERIFY2(errors.contains(QStringLiteral("opened read-only")), qPrintable(errors));
    QVERIFY(medium.unmount());

    QCOMPARE(TestFiles::read(databasePath()), stored);
    QCOMPARE(QDir(dataDir()).entryList(QDir::Files), files);
}

void TestTavdeskStore::testReadOnlyFolderChecksOncePerRun()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    TestReadOnlyMount medium(dataDir());
    if (!medium.isValid()) {
        QSKIP(qPrintable(medium.errorString()));
    }
    const auto checks = [this]() {
        int count = 0;
        for (const QByteArray& target : m_service->requestTargets()) {
            count += target.startsWith(kCheckPath.toLatin1()) ? 1 : 0;
        }
        return count;
    };

    QVERIFY(m_tavdesk->start({QStringLiteral("--hidden")}));
    QTRY_VERIFY_WITH_TIMEOUT(checks() == 1, kCheckRoundMs + kWaitMs);
    // The check time could not be stored; the rounds that follow still know it was checked.
    QTest::qWait(kCheckRoundMs * 2);
    QCOMPARE(checks(), 1);
    QVERIFY2(m_tavdesk->shutDown(), qPrintable(m_tavdesk->errorOutput()));
}

void TestTavdeskStore::testOrderlyExitLeavesEveryValueInTheFile_data()
{
    QTest::addColumn<int>("signal");

    QTest::addRow("the shut-down message") << 0;
    QTest::addRow("SIGTERM: log-out, service stop") << int(SIGTERM);
    QTest::addRow("SIGHUP: the terminal closed") << int(SIGHUP);
}

void TestTavdeskStore::testOrderlyExitLeavesEveryValueInTheFile()
{
    QFETCH(int, signal);
    constexpr int count = 50;

    // A page of the test's own stores the values through the program's engine threads.
    QCOMPARE(startStoring(count), count);

    if (signal == 0) {
        QVERIFY2(m_tavdesk->shutDown(), qPrintable(m_tavdesk->errorOutput()));
    } else {
        QProcess& tavdesk = m_tavdesk->process();
        QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), signal), 0);
        QVERIFY(tavdesk.waitForFinished(kWaitMs));
        QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavdesk.exitCode(), 0);
    }

    // The log was written back and removed: a copy of db.sqlite alone holds every value.
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-shm")));
    const QStringList rows = TestSqlStores::settingsInFileAlone(databasePath());
    for (int i = 0; i < count; ++i) {
        QVERIFY(rows.contains(QStringLiteral("js_key%1=%2").arg(i).arg(storedValue(i, 0))));
    }
}

int TestTavdeskStore::startStoring(int count, int padding, int first)
{
    m_ui->setPage(QStringLiteral("/desktop_init/"), pageStoring(count, padding, first));
    m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), m_ui->url(QStringLiteral("/desktop_init/")).toString());
    // Only this run's report counts.
    const int earlier = m_ui->requests().size();
    const bool started = m_tavdesk->start();
    const auto reported = [this, earlier]() {
        const QList<TestHttpServer::Request> requests = m_ui->requests();
        for (int i = earlier; i < requests.size(); ++i) {
            if (requests.at(i).target.startsWith("/report?stored=")) {
                return requests.at(i).target.mid(int(qstrlen("/report?stored="))).toInt();
            }
        }
        return -1;
    };
    if (!started || !QTest::qWaitFor([&reported]() { return reported() >= 0; }, kWaitMs)) {
        return -1;
    }
    return reported();
}

QStringList TestTavdeskStore::storeValues(int count, int padding)
{
    const bool stored = startStoring(count, padding) == count && m_tavdesk->shutDown();
    // Later runs show the shipped page again.
    m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    if (!stored) {
        return {};
    }
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        rows << QStringLiteral("js_key%1=%2").arg(i).arg(storedValue(i, padding));
    }
    return rows;
}

void TestTavdeskStore::testForeignStoreIsKeptAside_data()
{
    QTest::addColumn<bool>("foreignLog");
    QTest::addColumn<int>("logPageSize");

    QTest::addRow("a log of another database beside the file") << true << 0;
    QTest::addRow("a log of another database with smaller pages beside the file") << true << 1024;
    QTest::addRow("another program's database in the file's place") << false << 0;
}

void TestTavdeskStore::testForeignStoreIsKeptAside()
{
    QFETCH(bool, foreignLog);
    QFETCH(int, logPageSize);

    const QStringList values = storeValues(20);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    const QString other = m_tavdesk->profile().root() + QStringLiteral("/other");
    const QByteArray log = TestSqlStores::logOfAnotherDatabase(other, logPageSize);
    QVERIFY(!log.isEmpty());
    if (foreignLog) {
        QVERIFY(TestFiles::write(databasePath() + QStringLiteral("-wal"), log));
    } else {
        // Read once more, the other database takes its log into its file.
        const QString otherFile = other + QStringLiteral("/other.sqlite");
        QCOMPARE(TestSqlStores::sqlite(otherFile, QStringLiteral("SELECT count(*) FROM Photos")), QStringLiteral("1"));
        QVERIFY(!QFileInfo::exists(otherFile + QStringLiteral("-wal")));
        QVERIFY(TestFiles::write(databasePath(), TestFiles::read(other + QStringLiteral("/other.sqlite"))));
    }
    const QByteArray file = TestFiles::read(databasePath());

    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(visit.saved, qPrintable(errors));
    // The original files are kept as they were, in one folder, and the log says why and where.
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    const QString kept = QDir(dataDir()).filePath(copies.first());
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite")), file);
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite-wal")), foreignLog ? log : QByteArray());
    const QString why = foreignLog ? QStringLiteral("its write-ahead log belongs to another database")
                                   : QStringLiteral("it holds none of the program's tables");
    QVERIFY2(errors.contains(why) && errors.contains(kept), qPrintable(errors));
    // Beside another database's log the file's own values are carried into the new store.
    const QStringList rows = TestSqlStores::settingsInFileAlone(databasePath());
    for (const QString& value : values) {
        QCOMPARE(rows.contains(value), foreignLog);
    }
    QVERIFY(rows.contains(QStringLiteral("js_lastVisit=") + visit.stored));
    QCOMPARE(TestSqlStores::sqlite(
                 databasePath(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Photos'")),
        QStringLiteral("0"));
}

void TestTavdeskStore::testDamagedPageIsHealed()
{
    constexpr int count = 120;
    const QStringList values = storeValues(count, 200);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    const int lost = TestSqlStores::overwriteLeafPage(databasePath(), QStringLiteral("Settings"));
    QVERIFY(lost > 0);

    // The run reads every page beside its start, finds the damage and tells it; the file it uses
    // meanwhile is repaired before the next run uses it.
    QFile::remove(m_tavdesk->callLogFile());
    QVERIFY(m_tavdesk->start());
    QVERIFY2(
        QTest::qWaitFor([this]() { return visitOfThisRun().saved; }, kWaitMs), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY2(
        QTest::qWaitFor(
            [this]() { return m_tavdesk->errorOutput().contains(QStringLiteral("is repaired at the next start")); },
            kWaitMs),
        qPrintable(m_tavdesk->errorOutput()));
    QVERIFY2(m_tavdesk->shutDown(), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(damagedCopies().isEmpty());
    const QByteArray used = TestFiles::read(databasePath());
    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(visit.saved, qPrintable(errors));
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    const QString kept = QDir(dataDir()).filePath(copies.first());
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite")), used);
    QVERIFY2(errors.contains(QStringLiteral("SQLite's quick check found damage")) && errors.contains(kept),
        qPrintable(errors));
    // Every value but those of the bad page is in the new store, as it was stored.
    QCOMPARE(valuesInFileAlone(values), count - lost);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testKillDuringRepairLeavesAStore_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("ownLog");
    // The file's header overwritten too: SQLite reads the store's first page from the log.
    QTest::addColumn<bool>("header");

    const QVector<QPair<const char*, QString>> steps = {
        {"while the files are copied", QStringLiteral("copying")},
        {"before the kept copy takes its name", QStringLiteral("copied")},
        {"once the copy is kept", QStringLiteral("kept")},
        {"once the new store is made", QStringLiteral("made")},
        {"once the new content is committed", QStringLiteral("replaced")},
    };
    for (const auto& step : steps) {
        QTest::addRow("another database's log, %s", step.first) << step.second << false << false;
        QTest::addRow("a damaged page beside the program's own log, %s", step.first) << step.second << true << false;
    }
    // A store of more pages than go into the file at a time.
    QTest::addRow("a damaged page beside the program's own log, while the new content goes into the file")
        << QStringLiteral("restoring") << true << false;
    QTest::addRow("another database's log, while the new content goes into the file")
        << QStringLiteral("restoring") << false << false;
    QTest::addRow("a damaged page and header beside the program's own log, once the new store is made")
        << QStringLiteral("made") << true << true;
    QTest::addRow("a damaged page and header beside the program's own log, while the new content goes into the file")
        << QStringLiteral("restoring") << true << true;
    QTest::addRow("a damaged page and header beside the program's own log, once the new content is committed")
        << QStringLiteral("replaced") << true << true;
}

void TestTavdeskStore::testKillDuringRepairLeavesAStore()
{
#ifndef TAV_TEST_SEAMS
    QSKIP("This build has no fault points");
#endif
    QFETCH(QString, step);
    QFETCH(bool, ownLog);
    QFETCH(bool, header);

    constexpr int count = 120;
    constexpr int inLog = 20;
    const QStringList values = storeValues(count, 200);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    QStringList logValues;
    int lost = 0;
    if (ownLog) {
        // A run that ended abruptly: its values are only in the log.
        QCOMPARE(startStoring(inLog, 200, count), inLog);
        m_tavdesk->kill();
        m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
        for (int i = count; i < count + inLog; ++i) {
            logValues << QStringLiteral("js_key%1=%2").arg(i).arg(storedValue(i, 200));
        }
        QVERIFY(QFileInfo(databasePath() + QStringLiteral("-wal")).size() > 0);
        lost = TestSqlStores::overwriteLeafPage(databasePath(), QStringLiteral("Settings"));
        QVERIFY(lost > 0);
        QFile file(databasePath());
        QVERIFY(!header || (file.open(QIODevice::ReadWrite) && file.write(QByteArray(100, '\xa5')) == 100));
    } else {
        QVERIFY(TestFiles::write(databasePath() + QStringLiteral("-wal"),
            TestSqlStores::logOfAnotherDatabase(m_tavdesk->profile().root() + QStringLiteral("/other"))));
    }
    const QByteArray file = TestFiles::read(databasePath());
    const QByteArray log = TestFiles::read(databasePath() + QStringLiteral("-wal"));

    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"), step);
    QVERIFY(m_tavdesk->start());
    QVERIFY(m_tavdesk->process().waitForFinished(kWaitMs));
    QCOMPARE(m_tavdesk->process().exitStatus(), QProcess::CrashExit);
    m_tavdesk->removeEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"));

    // Either the old store is in place as it was, or a complete copy of it is kept.
    const bool oldInPlace
        = TestFiles::read(databasePath()) == file && TestFiles::read(databasePath() + QStringLiteral("-wal")) == log;
    bool keptWhole = false;
    for (const QString& copy : damagedCopies()) {
        const QString kept = QDir(dataDir()).filePath(copy);
        keptWhole = keptWhole
            || (TestFiles::read(kept + QStringLiteral("/db.sqlite")) == file
                && TestFiles::read(kept + QStringLiteral("/db.sqlite-wal")) == log);
    }
    QVERIFY(oldInPlace || keptWhole);
    if (ownLog) {
        // Another program commits a row before the next start: opened, written, closed.
        TestSqlStores::sqlite(databasePath(),
            QStringLiteral("CREATE TABLE IF NOT EXISTS Later (Body TEXT); INSERT INTO Later VALUES ('between');"));
    }

    // The next run ends up with a sound store that holds every value that read before, those
    // only in the program's own log among them, and nothing unfinished.
    const Visit visit = runVisit();
    QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(valuesInFileAlone(values), count - lost);
    QCOMPARE(valuesInFileAlone(logValues), int(logValues.size()));
    QVERIFY(!damagedCopies().isEmpty());
    if (step == QLatin1String("replaced")) {
        // The committed content is found through the log it went into: not repaired once more.
        QCOMPARE(damagedCopies().size(), 1);
        QVERIFY2(!m_tavdesk->errorOutput().contains(QStringLiteral("was replaced by a new one")),
            qPrintable(m_tavdesk->errorOutput()));
    }
    for (const QString& entry : QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QVERIFY2(!entry.contains(QLatin1String("unfinished")) && !entry.contains(QLatin1String("replacement")),
            qPrintable(entry));
    }
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-journal")));
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral(".check-failed")));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    if (ownLog) {
        QCOMPARE(
            TestSqlStores::sqlite(databasePath(), QStringLiteral("SELECT Body FROM Later")), QStringLiteral("between"));
    }
}

void TestTavdeskStore::testUnwritableStoreIsReadNotWritten_data()
{
    QTest::addColumn<bool>("fullDisk");

    QTest::addRow("a full disk") << true;
    QTest::addRow("a folder in the log's place") << false;
}

void TestTavdeskStore::testUnwritableStoreIsReadNotWritten()
{
    QFETCH(bool, fullDisk);

    std::unique_ptr<TestSmallFileSystem> disk;
    if (fullDisk) {
        disk = std::make_unique<TestSmallFileSystem>(dataDir(), 8192);
        if (!disk->isMounted()) {
            QSKIP("Only the superuser can mount a small file system");
        }
    }
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const QByteArray stored = TestFiles::read(databasePath());
    if (fullDisk) {
        QVERIFY(disk->fill(QStringLiteral("filler")));
    } else {
        QVERIFY(QDir().mkpath(databasePath() + QStringLiteral("-wal/inside")));
    }
    const QStringList before = QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // The stored values are read, new ones are refused, and the log says why.
    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QCOMPARE(visit.previous, first.stored);
    QVERIFY(!visit.stored.isEmpty());
    QVERIFY(!visit.saved);
    QVERIFY2(
        errors.contains(QStringLiteral("cannot be written (")) && errors.contains(QStringLiteral("opened read-only")),
        qPrintable(errors));
    // Named as what it is, not as SQLite's "disk I/O error".
    if (fullDisk) {
        QVERIFY2(errors.contains(QStringLiteral("cannot be written (the disk is full)")), qPrintable(errors));
    }
    // Nothing was made, changed or moved: no log index of three bytes, no kept copy.
    QCOMPARE(TestFiles::read(databasePath()), stored);
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-shm")));
    QCOMPARE(QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

void TestTavdeskStore::testDiskFullDuringTheRunIsToldOnce()
{
    TestSmallFileSystem disk(dataDir(), 8192);
    if (!disk.isMounted()) {
        QSKIP("Only the superuser can mount a small file system");
    }
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    // Room enough for the start to open the store for writing, too little for what the page stores.
    const QString spare = QDir(dataDir()).filePath(QStringLiteral("spare"));
    QVERIFY(TestFiles::write(spare, QByteArray(512 * 1024, 'x')));
    QVERIFY(disk.fill(QStringLiteral("filler")));
    QVERIFY(QFile::remove(spare));

    // The page's saves answer false once the disk is full, and the log says why, once.
    const int stored = startStoring(100, 20000);
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(stored >= 0 && stored < 100, qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("opened read-only")), qPrintable(errors));
    QCOMPARE(errors.count(QStringLiteral("A value cannot be saved in the database ") + databasePath()
                 + QStringLiteral(": the disk is full\n")),
        1);
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskStore::testSecondWriterDuringStartsLosesNothing()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    // Another program commits rows all the while, and checkpoints often.
    const auto writer = TestSqlStores::startSecondProgram(databasePath(), QStringLiteral("write"));
    QVERIFY2(!writer->waitForLine(QStringLiteral("writing")).isEmpty(), qPrintable(writer->errorOutput()));
    QString previous = first.stored;
    for (int run = 0; run < 12; ++run) {
        const Visit visit = runVisit();
        QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
        QCOMPARE(visit.previous, previous);
        previous = visit.stored;
    }
    writer->terminate();
    const QString committed = writer->waitForLine(QStringLiteral("committed "));
    QVERIFY2(!committed.isEmpty(), qPrintable(writer->errorOutput()));
    // Every row the other program committed is there, and nothing was judged damaged.
    QCOMPARE(
        TestSqlStores::sqlite(databasePath(), QStringLiteral("SELECT count(*) FROM Settings WHERE Name LIKE 'w%'")),
        committed.mid(int(qstrlen("committed "))));
    QVERIFY(damagedCopies().isEmpty());
}

void TestTavdeskStore::testLockedStoreStillAnswersThePage()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const QByteArray stored = TestFiles::read(databasePath());
    const auto holder = TestSqlStores::startSecondProgram(databasePath(), QStringLiteral("hold"));
    QVERIFY2(!holder->waitForLine(QStringLiteral("locked")).isEmpty(), qPrintable(holder->errorOutput()));

    // The page gets its answers: nothing to read, storing refused; the log says why once.
    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(!visit.stored.isEmpty(), qPrintable(errors));
    QCOMPARE(visit.previous, QString());
    QVERIFY(!visit.saved);
    QCOMPARE(errors.count(QStringLiteral("db.sqlite")), 1);
    QVERIFY2(errors.contains(QStringLiteral("locked")), qPrintable(errors));
    holder->terminate();
    QCOMPARE(TestFiles::read(databasePath()), stored);
    QVERIFY(damagedCopies().isEmpty());
    // Free again, the store is used as it was.
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, first.stored);
}

void TestTavdeskStore::testFifoInTheStoresPlace_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addRow("a FIFO") << false;
    QTest::addRow("a link to a FIFO elsewhere") << true;
}

void TestTavdeskStore::testFifoInTheStoresPlace()
{
    QFETCH(bool, linked);
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(QFile::remove(databasePath()));
    const QString fifo = linked ? m_tavdesk->profile().root() + QStringLiteral("/fifo") : databasePath();
    QVERIFY(TestFiles::makeFifo(fifo));
    if (linked) {
        QVERIFY(QFile::link(fifo, databasePath()));
    }

    // The window and the page come, storing is refused, and SIGTERM ends the program in order.
    QFile::remove(m_tavdesk->callLogFile());
    QVERIFY(m_tavdesk->start());
    QVERIFY2(QTest::qWaitFor([this]() { return !visitOfThisRun().stored.isEmpty(); }, kWaitMs),
        qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(!visitOfThisRun().saved);
    QProcess& tavdesk = m_tavdesk->process();
    QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), SIGTERM), 0);
    QVERIFY(tavdesk.waitForFinished(kWaitMs));
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(errors.contains(QStringLiteral("no plain file")), qPrintable(errors));
    QVERIFY(TestFiles::isSpecialFile(fifo));
    QCOMPARE(QFileInfo(databasePath()).isSymLink(), linked);
    QVERIFY(damagedCopies().isEmpty());
}

void TestTavdeskStore::testRepeatedDamageKeepsThreeCopies()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    for (int run = 0; run < 5; ++run) {
        QByteArray damaged = TestFiles::read(databasePath());
        damaged.replace(0, 32, QByteArray(32, '\0'));
        QVERIFY(TestFiles::write(databasePath(), damaged));
        const Visit visit = runVisit();
        QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    }
    // The newest three, each as private as the store.
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 3);
    for (const QString& copy : copies) {
        const QString folder = QDir(dataDir()).filePath(copy);
        QVERIFY(TestFiles::isOwnerOnly(folder));
        for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QVERIFY2(TestFiles::isOwnerOnly(folder + QLatin1Char('/') + file), qPrintable(file));
        }
    }
}

void TestTavdeskStore::testForeignLogWithoutRoomIsNotPlayed()
{
    TestSmallFileSystem disk(dataDir(), 8192);
    if (!disk.isMounted()) {
        QSKIP("Only the superuser can mount a small file system");
    }
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const QStringList values = storeValues(100, 200);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    const QByteArray log = TestSqlStores::logOfAnotherDatabase(m_tavdesk->profile().root() + QStringLiteral("/other"));
    QVERIFY(TestFiles::write(databasePath() + QStringLiteral("-wal"), log));
    const QByteArray file = TestFiles::read(databasePath());
    // Room for the store, none for a copy of it.
    QVERIFY(disk.fill(QStringLiteral("filler")));

    // The file's own values are read, without the other database's log, and nothing is written.
    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QCOMPARE(visit.previous, first.stored);
    QVERIFY(!visit.saved);
    QVERIFY2(errors.contains(QStringLiteral("only read in this run")), qPrintable(errors));
    QCOMPARE(TestFiles::read(databasePath()), file);
    QCOMPARE(TestFiles::read(databasePath() + QStringLiteral("-wal")), log);
    QVERIFY(damagedCopies().isEmpty());
}

void TestTavdeskStore::testOwnLogThatRenamesATableIsPlayed()
{
    // The program's tables in the file; a run that ended abruptly leaves its last values in the
    // log, and a later version's run then renamed a table in its own log and ended the same way.
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const Visit killed = runVisit(false);
    QVERIFY2(killed.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(QFileInfo(databasePath() + QStringLiteral("-wal")).size() > 0);
    const auto later = TestSqlStores::startSecondProgram(databasePath(), QStringLiteral("drop"));
    QVERIFY2(!later->waitForLine(QStringLiteral("dropped")).isEmpty(), qPrintable(later->errorOutput()));
    QCOMPARE(later->waitForExit(), 0);

    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(visit.saved, qPrintable(errors));
    QCOMPARE(visit.previous, killed.stored);
    QVERIFY2(!errors.contains(QStringLiteral("db.sqlite")), qPrintable(errors));
    QVERIFY(damagedCopies().isEmpty());
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("SELECT Value FROM Settings WHERE Name = 'w-log'")),
        QStringLiteral("in the log"));
}

bool TestTavdeskStore::fillOtherTable(const QString& table, int rows) const
{
    TestSqlStores::sqlite(databasePath(),
        QStringLiteral("CREATE TABLE %1 (Body TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %2) INSERT INTO %1 (Body) SELECT printf('%d%.200c', i, 'n') FROM n;")
            .arg(table)
            .arg(rows));
    return rowsInFileAlone(table) == rows;
}

int TestTavdeskStore::damageForNextStart(const QString& table) const
{
    const int lost = TestSqlStores::overwriteLeafPage(databasePath(), table);
    // As a run whose check found the damage leaves it.
    return TestFiles::write(databasePath() + QStringLiteral(".check-failed"), QByteArray()) ? lost : -1;
}

int TestTavdeskStore::valuesInFileAlone(const QStringList& values) const
{
    const QStringList rows = TestSqlStores::settingsInFileAlone(databasePath());
    int held = 0;
    for (const QString& value : values) {
        held += rows.contains(value) ? 1 : 0;
    }
    return held;
}

int TestTavdeskStore::rowsInFileAlone(const QString& table) const
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.sqlite"));
    if (!scratch.isValid() || !QFile::copy(databasePath(), copy)) {
        return -1;
    }
    bool ok = false;
    const int rows = TestSqlStores::sqlite(copy, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(&ok);
    return ok ? rows : -1;
}

void TestTavdeskStore::testOddMarkHangsNothingAndStopsNoRepair_data()
{
    QTest::addColumn<bool>("fifo");

    QTest::addRow("a FIFO") << true;
    QTest::addRow("a folder") << false;
}

void TestTavdeskStore::testOddMarkHangsNothingAndStopsNoRepair()
{
    QFETCH(bool, fifo);

    constexpr int count = 120;
    const QStringList values = storeValues(count, 200);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    const int lost = TestSqlStores::overwriteLeafPage(databasePath(), QStringLiteral("Settings"));
    QVERIFY(lost > 0);
    const QString mark = databasePath() + QStringLiteral(".check-failed");
    QVERIFY(fifo ? TestFiles::makeFifo(mark) : QDir().mkpath(mark + QStringLiteral("/inside")));

    // The damage is found and repaired all the same, the program ends on SIGTERM, and the odd
    // thing at the mark's name is told once and left as it is.
    QFile::remove(m_tavdesk->callLogFile());
    QVERIFY(m_tavdesk->start());
    QVERIFY2(
        QTest::qWaitFor([this]() { return visitOfThisRun().saved; }, kWaitMs), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY2(QTest::qWaitFor([this]() { return damagedCopies().size() == 1; }, kWaitMs),
        qPrintable(m_tavdesk->errorOutput()));
    QProcess& tavdesk = m_tavdesk->process();
    QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), SIGTERM), 0);
    QVERIFY2(tavdesk.waitForFinished(kWaitMs), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    const QString errors = m_tavdesk->errorOutput();
    QCOMPARE(errors.count(QStringLiteral("db.sqlite.check-failed")), 1);
    QVERIFY(fifo ? TestFiles::isSpecialFile(mark) : QFileInfo(mark + QStringLiteral("/inside")).isDir());
    QCOMPARE(valuesInFileAlone(values), count - lost);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));

    // Sound now: the next run keeps it as it is.
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(!m_tavdesk->errorOutput().contains(QStringLiteral("repaired")));
    QCOMPARE(damagedCopies().size(), 1);
}

void TestTavdeskStore::testWriterThatReconnectsLosesNothingToRepairs()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    const auto writer = TestSqlStores::startSecondProgram(databasePath(), QStringLiteral("each"));
    QVERIFY2(!writer->waitForLine(QStringLiteral("writing")).isEmpty(), qPrintable(writer->errorOutput()));
    QVERIFY(QTest::qWaitFor([this]() { return rowsInFileAlone(QStringLiteral("Visits")) > 0; }, kWaitMs));

    // Every start repairs a page of another table while the other program commits row after row.
    QString previous = first.stored;
    for (int run = 0; run < 12; ++run) {
        QVERIFY2(damageForNextStart(QStringLiteral("Photos")) > 0, qPrintable(QStringLiteral("run %1").arg(run)));
        const Visit visit = runVisit();
        const QString errors = m_tavdesk->errorOutput();
        QVERIFY2(visit.saved, qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("SQLite's quick check found damage")), qPrintable(errors));
        QCOMPARE(visit.previous, previous);
        previous = visit.stored;
    }
    writer->terminate();
    const QString committed = writer->waitForLine(QStringLiteral("committed "));
    QVERIFY2(!committed.isEmpty(), qPrintable(writer->errorOutput()));
    QCOMPARE(QString::number(rowsInFileAlone(QStringLiteral("Visits"))), committed.mid(int(qstrlen("committed "))));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testIdleShellDuringRepairLeavesACheckpointableStore()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    QVERIFY(damageForNextStart(QStringLiteral("Photos")) > 0);
    const auto shell = TestSqlStores::startShell(databasePath());
    QVERIFY(shell);

    // The store is repaired under the open shell, which then stores a row and quits.
    const Visit repaired = runVisit();
    QVERIFY2(repaired.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(damagedCopies().size(), 1);
    shell->process().write("INSERT INTO Settings (Name, Value) VALUES ('shell', 'at its prompt');\n"
                           "SELECT 'inserted';\n");
    QVERIFY2(!shell->waitForLine(QStringLiteral("inserted")).isEmpty(), qPrintable(shell->errorOutput()));
    shell->process().write(".quit\n");
    QCOMPARE(shell->waitForExit(), 0);
    QVERIFY2(shell->errorOutput().isEmpty(), qPrintable(shell->errorOutput()));

    // Every value is in the file alone after an orderly exit, and the store is sound.
    constexpr int count = 105;
    const QStringList values = storeValues(count);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    const QStringList rows = TestSqlStores::settingsInFileAlone(databasePath());
    for (const QString& value : values) {
        QVERIFY2(rows.contains(value), qPrintable(value));
    }
    QVERIFY(rows.contains(QStringLiteral("shell=at its prompt")));
    QVERIFY(rows.contains(QStringLiteral("js_lastVisit=") + repaired.stored));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA wal_checkpoint")), QStringLiteral("0|0|0"));
}

void TestTavdeskStore::testClockSetBackKeepsTheNewCopy()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const auto damageHeader = [this]() {
        QByteArray damaged = TestFiles::read(databasePath());
        damaged.replace(0, 32, QByteArray(32, '\0'));
        return TestFiles::write(databasePath(), damaged);
    };
    for (int run = 0; run < 3; ++run) {
        QVERIFY(damageHeader());
        QVERIFY2(runVisit().saved, qPrintable(m_tavdesk->errorOutput()));
    }
    const QStringList before = damagedCopies();
    QCOMPARE(before.size(), 3);

    // Three years back, the new copy carries the earliest time of all and is still the newest.
    m_tavdesk->setEnvironmentValue(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAV_LIBFAKETIME));
    m_tavdesk->setEnvironmentValue(QStringLiteral("FAKETIME"), QStringLiteral("-3y"));
    m_tavdesk->setEnvironmentValue(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    m_tavdesk->setEnvironmentValue(QStringLiteral("ASAN_OPTIONS"),
        qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    QVERIFY(damageHeader());
    const Visit setBack = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(setBack.saved, qPrintable(errors));
    QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 3);
    QStringList made = copies;
    for (const QString& copy : before) {
        made.removeAll(copy);
    }
    QCOMPARE(made.size(), 1);
    QVERIFY2(made.first() < before.first(), qPrintable(made.first()));
    QVERIFY2(errors.contains(QDir(dataDir()).filePath(made.first())), qPrintable(errors));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));

    // With the clock right again, the copy made three years back is newer than the ones before it.
    m_tavdesk->removeEnvironmentValue(QStringLiteral("LD_PRELOAD"));
    m_tavdesk->removeEnvironmentValue(QStringLiteral("FAKETIME"));
    QVERIFY(damageHeader());
    QVERIFY2(runVisit().saved, qPrintable(m_tavdesk->errorOutput()));
    copies = damagedCopies();
    QCOMPARE(copies.size(), 3);
    QVERIFY(copies.contains(made.first()));
    QVERIFY(!copies.contains(before.first()) || !copies.contains(before.at(1)) || !copies.contains(before.at(2)));
}

void TestTavdeskStore::testRowsOfATableWithoutIndexAreCarried()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    constexpr int count = 6764;
    QVERIFY(fillOtherTable(QStringLiteral("Notes"), count));
    const int lost = damageForNextStart(QStringLiteral("Notes"));
    QVERIFY(lost > 0);

    // Every row that reads by its row id is carried, those after the bad page among them.
    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(visit.saved, qPrintable(errors));
    QCOMPARE(visit.previous, first.stored);
    QCOMPARE(damagedCopies().size(), 1);
    QCOMPARE(rowsInFileAlone(QStringLiteral("Notes")), count - lost);
    QCOMPARE(
        TestSqlStores::sqlite(databasePath(), QStringLiteral("SELECT max(rowid) FROM Notes")), QString::number(count));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testWriteLockCostsOneWait()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const auto shell = TestSqlStores::startShell(databasePath());
    QVERIFY(shell);
    shell->process().write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
    QVERIFY2(!shell->waitForLine(QStringLiteral("held")).isEmpty(), qPrintable(shell->errorOutput()));

    // One wait for the lock, then every value is refused at once; the log says why once.
    constexpr int count = 20;
    QCOMPARE(startStoring(count), 0);
    const QString errors = m_tavdesk->errorOutput();
    QCOMPARE(errors.count(QStringLiteral("db.sqlite")), 1);
    QVERIFY2(errors.contains(QStringLiteral("locked")), qPrintable(errors));
    QVERIFY2(m_tavdesk->shutDown(), qPrintable(m_tavdesk->errorOutput()));
    shell->process().write("ROLLBACK;\n.quit\n");
    QCOMPARE(shell->waitForExit(), 0);

    // Free again, values are stored.
    QCOMPARE(startStoring(count), count);
    QVERIFY2(m_tavdesk->shutDown(), qPrintable(m_tavdesk->errorOutput()));
}

void TestTavdeskStore::testWriterBetweenKillAndNextStartLosesNothing_data()
{
    QTest::addColumn<QString>("step");
    // A store that another program turned to a rollback journal: the new content goes in through one.
    QTest::addColumn<bool>("rollbackJournal");
    QTest::addRow("once the new store is made") << QStringLiteral("made") << false;
    QTest::addRow("while the new content goes into the file") << QStringLiteral("restoring") << false;
    QTest::addRow("once the new content is committed") << QStringLiteral("replaced") << false;
    QTest::addRow("a rollback journal, while the new content goes into the file")
        << QStringLiteral("restoring") << true;
    QTest::addRow("a rollback journal, once the new content is committed") << QStringLiteral("replaced") << true;
}

void TestTavdeskStore::testWriterBetweenKillAndNextStartLosesNothing()
{
#ifndef TAV_TEST_SEAMS
    QSKIP("This build has no fault points");
#endif
    QFETCH(QString, step);
    QFETCH(bool, rollbackJournal);
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    if (rollbackJournal) {
        QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA journal_mode=DELETE")),
            QStringLiteral("delete"));
    }
    QVERIFY(damageForNextStart(QStringLiteral("Photos")) > 0);

    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"), step);
    QVERIFY(m_tavdesk->start());
    QVERIFY(m_tavdesk->process().waitForFinished(kWaitMs));
    QCOMPARE(m_tavdesk->process().exitStatus(), QProcess::CrashExit);
    m_tavdesk->removeEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"));

    // Another program commits a row while the program is not running.
    TestSqlStores::sqlite(databasePath(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Later (Body TEXT); INSERT INTO Later VALUES ('after the kill');"));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("SELECT Body FROM Later")),
        QStringLiteral("after the kill"));

    const Visit visit = runVisit();
    QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(visit.previous, first.stored);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("SELECT Body FROM Later")),
        QStringLiteral("after the kill"));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    for (const char* suffix : {"-journal", "-wal", ".check-failed"}) {
        QVERIFY2(!QFileInfo::exists(databasePath() + QLatin1String(suffix)), suffix);
    }
}

void TestTavdeskStore::testRunBesideAReaderAfterAKilledRepairKeepsItsValues()
{
#ifndef TAV_TEST_SEAMS
    QSKIP("This build has no fault points");
#endif
    const QStringList values = storeValues(20);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(TestFiles::write(databasePath() + QStringLiteral("-wal"),
        TestSqlStores::logOfAnotherDatabase(m_tavdesk->profile().root() + QStringLiteral("/other"))));
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"), QStringLiteral("replaced"));
    QVERIFY(m_tavdesk->start());
    QVERIFY(m_tavdesk->process().waitForFinished(kWaitMs));
    QCOMPARE(m_tavdesk->process().exitStatus(), QProcess::CrashExit);
    m_tavdesk->removeEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"));

    // A shell that has read the store stays open across the next run, which stores its visit.
    const auto shell = TestSqlStores::startShell(databasePath());
    QVERIFY(shell);
    shell->process().write("SELECT count(*) FROM Settings; SELECT 'read';\n");
    QVERIFY(!shell->waitForLine(QStringLiteral("read")).isEmpty());
    const Visit beside = runVisit();
    QVERIFY2(beside.saved, qPrintable(m_tavdesk->errorOutput()));
    shell->process().write(".quit\n");
    QCOMPARE(shell->waitForExit(), 0);

    // The next run reads the visit the run before stored.
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, beside.stored);
}

void TestTavdeskStore::testFifoBesideTheStoreHangsNothing_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("damaged");
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        QTest::addRow("%s", suffix) << QString::fromLatin1(suffix) << false;
        QTest::addRow("%s, damaged", suffix) << QString::fromLatin1(suffix) << true;
    }
}

void TestTavdeskStore::testFifoBesideTheStoreHangsNothing()
{
    QFETCH(QString, suffix);
    QFETCH(bool, damaged);
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    if (damaged) {
        QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
        QVERIFY(damageForNextStart(QStringLiteral("Photos")) > 0);
    }
    QVERIFY(TestFiles::makeFifo(databasePath() + suffix));

    QFile::remove(m_tavdesk->callLogFile());
    QVERIFY(m_tavdesk->start());
    QVERIFY2(QTest::qWaitFor([this]() { return !visitOfThisRun().stored.isEmpty(); }, kWaitMs),
        qPrintable(m_tavdesk->errorOutput()));
    QProcess& tavdesk = m_tavdesk->process();
    QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), SIGTERM), 0);
    QVERIFY2(tavdesk.waitForFinished(kWaitMs), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    // The store is left alone for that run, and said so once; nothing it stores is kept.
    QCOMPARE(m_tavdesk->errorOutput().count(QStringLiteral("is not used in this run")), 1);
    QVERIFY(!visitOfThisRun().saved);
    QFile::remove(databasePath() + suffix);

    // Once the odd thing is gone, the next start checks the store, repairs it where it is damaged,
    // and finds what the run before the odd one stored.
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, first.stored);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testDamagedRootPageIsRepaired()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Small"), 3));
    // The table's only page, its root, overwritten as a failing disk would.
    const int root = TestSqlStores::sqlite(
        databasePath(), QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Small'"))
                         .toInt();
    const int pageSize = TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA page_size")).toInt();
    QVERIFY(root > 1 && pageSize > 0);
    QFile file(databasePath());
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(qint64(root - 1) * pageSize));
    QCOMPARE(file.write(QByteArray(pageSize, '\xa5')), qint64(pageSize));
    file.close();
    QVERIFY(TestFiles::write(databasePath() + QStringLiteral(".check-failed"), QByteArray()));

    const Visit visit = runVisit();
    QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(visit.previous, first.stored);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testDamagedSchemaPageIsRepaired()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const int pageSize = TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA page_size")).toInt();
    QVERIFY(pageSize > 100);
    // The schema's page past the file's header, overwritten as a failing disk would.
    QFile file(databasePath());
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(100));
    QCOMPARE(file.write(QByteArray(pageSize - 100, '\xa5')), qint64(pageSize - 100));
    file.close();

    const Visit visit = runVisit();
    QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(damagedCopies().size(), 1);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    const Visit again = runVisit();
    QCOMPARE(again.previous, visit.stored);
}

void TestTavdeskStore::testDamagedFirstLeafIsRepaired()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    const int leaf = TestSqlStores::sqlite(databasePath(),
        QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Photos' AND pagetype = 'leaf' ORDER BY path LIMIT 1"))
                         .toInt();
    const int pageSize = TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA page_size")).toInt();
    QVERIFY(leaf > 1 && pageSize > 0);
    QFile file(databasePath());
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(qint64(leaf - 1) * pageSize));
    QCOMPARE(file.write(QByteArray(pageSize, '\xa5')), qint64(pageSize));
    file.close();
    QVERIFY(TestFiles::write(databasePath() + QStringLiteral(".check-failed"), QByteArray()));

    const Visit visit = runVisit();
    QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(rowsInFileAlone(QStringLiteral("Photos")) > 2900);
}

void TestTavdeskStore::testStoreRemovedAfterAKilledRepairKeepsLaterValues()
{
#ifndef TAV_TEST_SEAMS
    QSKIP("This build has no fault points");
#endif
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    QVERIFY(damageForNextStart(QStringLiteral("Photos")) > 0);
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"), QStringLiteral("made"));
    QVERIFY(m_tavdesk->start());
    QVERIFY(m_tavdesk->process().waitForFinished(kWaitMs));
    QCOMPARE(m_tavdesk->process().exitStatus(), QProcess::CrashExit);
    m_tavdesk->removeEnvironmentValue(QStringLiteral("TAV_TEST_STORE_REPAIR_KILL_AT"));

    // The user removes the store; the program makes a new one and stores in it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(databasePath() + suffix);
    }
    const Visit fresh = runVisit();
    QVERIFY2(fresh.saved, qPrintable(m_tavdesk->errorOutput()));
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, fresh.stored);
}

void TestTavdeskStore::testReaderAcrossTheRunThenOrderlyExit()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const auto shell = TestSqlStores::startShell(databasePath());
    QVERIFY(shell);
    shell->process().write("BEGIN; SELECT count(*) FROM Settings; SELECT 'reading';\n");
    QVERIFY(!shell->waitForLine(QStringLiteral("reading")).isEmpty());
    const QStringList values = storeValues(20);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    // The reader's open view keeps the log from being written back: the values are in the file
    // together with its log, which the orderly exit leaves beside it.
    const QStringList rows = TestSqlStores::settingsInFileAndLog(databasePath());
    int inFile = 0;
    for (const QString& value : values) {
        inFile += rows.contains(value) ? 1 : 0;
    }
    shell->process().write("COMMIT;\n.quit\n");
    QCOMPARE(shell->waitForExit(), 0);
    QCOMPARE(inFile, int(values.size()));

    // Nothing is lost: the next run finds them, and its orderly exit writes them into the file.
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    const QStringList after = TestSqlStores::settingsInFileAlone(databasePath());
    for (const QString& value : values) {
        QVERIFY2(after.contains(value), qPrintable(value));
    }
}

void TestTavdeskStore::testRandomKillsDuringRepairsBesideAWriterLoseNothing()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    const auto writer = TestSqlStores::startSecondProgram(databasePath(), QStringLiteral("each"));
    QVERIFY2(!writer->waitForLine(QStringLiteral("writing")).isEmpty(), qPrintable(writer->errorOutput()));
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);

    // Starts that each find damage to repair, killed at random moments while a program that
    // opens, writes and closes for every row goes on; now and then values the page stored, and
    // the program acknowledged, lie only in the log of a run that was killed.
    QStringList acknowledged;
    constexpr int kKills = 60;
    constexpr int kStoredEach = 5;
    for (int kill = 0; kill < kKills; ++kill) {
        if (kill % 10 == 0) {
            const int first = acknowledged.size();
            QCOMPARE(startStoring(kStoredEach, 200, first), kStoredEach);
            m_tavdesk->kill();
            m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
            for (int i = first; i < first + kStoredEach; ++i) {
                acknowledged << QStringLiteral("js_key%1=%2").arg(i).arg(storedValue(i, 200));
            }
        }
        QVERIFY2(damageForNextStart(QStringLiteral("Photos")) > 0, qPrintable(QStringLiteral("kill %1").arg(kill)));
        QVERIFY(m_tavdesk->start());
        QTest::qWait(int(random.bounded(1200)));
        m_tavdesk->kill();
    }
    const Visit last = runVisit();
    QVERIFY2(last.saved, qPrintable(m_tavdesk->errorOutput()));
    writer->terminate();
    const QString committed = writer->waitForLine(QStringLiteral("committed "));
    QVERIFY2(!committed.isEmpty(), qPrintable(writer->errorOutput()));

    QCOMPARE(QString::number(rowsInFileAlone(QStringLiteral("Visits"))), committed.mid(int(qstrlen("committed "))));
    QCOMPARE(valuesInFileAlone(acknowledged), int(acknowledged.size()));
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    for (const char* suffix : {"-journal", "-wal"}) {
        QVERIFY2(!QFileInfo::exists(databasePath() + QLatin1String(suffix)), suffix);
    }
}

void TestTavdeskStore::testFullDiskDuringTheRestoreLeavesTheStoreAsItWas_data()
{
    // Room beyond that for the two copies and the new store, in parts of the store's file.
    QTest::addColumn<double>("room");
    QTest::addRow("room for three fifths of the new content") << 0.6;
    QTest::addRow("room for four fifths of the new content") << 0.8;
}

void TestTavdeskStore::testFullDiskDuringTheRestoreLeavesTheStoreAsItWas()
{
    QFETCH(double, room);
    TestSmallFileSystem disk(dataDir(), 64 * 1024);
    if (!disk.isMounted()) {
        QSKIP("Only the superuser can mount a small file system");
    }
    constexpr int count = 120;
    constexpr int inLog = 10;
    const QStringList values = storeValues(count, 2000);
    QVERIFY2(!values.isEmpty(), qPrintable(m_tavdesk->errorOutput()));
    // Values a run acknowledged, and that then lie only in the log it left when it was killed.
    QCOMPARE(startStoring(inLog, 2000, count), inLog);
    m_tavdesk->kill();
    m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    QStringList logValues;
    for (int i = count; i < count + inLog; ++i) {
        logValues << QStringLiteral("js_key%1=%2").arg(i).arg(storedValue(i, 2000));
    }
    QVERIFY(QFileInfo(databasePath() + QStringLiteral("-wal")).size() > 0);
    const int lost = TestSqlStores::overwriteLeafPage(databasePath(), QStringLiteral("Settings"));
    QVERIFY(lost > 0);
    const QByteArray file = TestFiles::read(databasePath());
    const QByteArray log = TestFiles::read(databasePath() + QStringLiteral("-wal"));
    const QStringList before = TestSqlStores::settingsInFileAndLog(databasePath());
    // Room for the copies and the new store, not for the new content to go into the store too.
    const QString spare = QDir(dataDir()).filePath(QStringLiteral("spare"));
    const double needed = 2.0 * double(file.size() + log.size()) + (1.0 + room) * double(file.size());
    QVERIFY(TestFiles::write(spare, QByteArray(int(needed), 'x')));
    QVERIFY(disk.fill(QStringLiteral("filler")));
    QVERIFY(QFile::remove(spare));

    const Visit full = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(errors.contains(QStringLiteral("cannot take its place")), qPrintable(errors));
    QVERIFY(!full.saved);
    // The file as it was, and its log holds what it held: what the restore wrote into it never
    // committed.
    QCOMPARE(TestFiles::read(databasePath()), file);
    QCOMPARE(TestFiles::read(databasePath() + QStringLiteral("-wal")).left(log.size()), log);
    QCOMPARE(TestSqlStores::settingsInFileAndLog(databasePath()), before);

    // With room again, the next start repairs it from the file and its log.
    QVERIFY(QFile::remove(QDir(dataDir()).filePath(QStringLiteral("filler"))));
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY2(m_tavdesk->errorOutput().contains(QStringLiteral("was replaced by a new one")),
        qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(valuesInFileAlone(logValues), inLog);
    QCOMPARE(valuesInFileAlone(values), count - lost);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testStoreBehindALinkIsRepaired_data()
{
    QTest::addColumn<bool>("folderLinked");
    QTest::addRow("the data folder a link") << true;
    QTest::addRow("db.sqlite a link") << false;
}

void TestTavdeskStore::testStoreBehindALinkIsRepaired()
{
    QFETCH(bool, folderLinked);
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    // Elsewhere, as on another disk, and reached through a link where the program looks.
    const QString elsewhere = m_tavdesk->profile().root() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QString link = dataDir();
    QString target = elsewhere + QStringLiteral("/Tavora");
    if (!folderLinked) {
        link = databasePath();
        target = elsewhere + QStringLiteral("/settings.sqlite");
    }
    QVERIFY(QDir().rename(link, target));
    QVERIFY(QFile::link(target, link));
    const QString store = folderLinked ? target + QStringLiteral("/db.sqlite") : target;
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    QVERIFY(damageForNextStart(QStringLiteral("Photos")) > 0);
    if (!folderLinked) {
        // The check's mark lies beside the file the link leads to, as SQLite's journals do.
        QVERIFY(
            QFile::rename(databasePath() + QStringLiteral(".check-failed"), store + QStringLiteral(".check-failed")));
    }

    const Visit visit = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(visit.saved, qPrintable(errors));
    QCOMPARE(visit.previous, first.stored);
    QVERIFY2(errors.contains(QStringLiteral("was replaced by a new one")), qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("another program")), qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("Failed to restrict access")), qPrintable(errors));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestSqlStores::sqlite(store, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    for (const QString& suffix :
        {QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral(".check-failed")}) {
        QVERIFY2(!QFileInfo::exists(store + suffix), qPrintable(suffix));
        QVERIFY2(!QFileInfo::exists(databasePath() + suffix), qPrintable(suffix));
    }
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, visit.stored);
}

void TestTavdeskStore::testRepairKeepsTheLayout_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("autoVacuum");
    QTest::addRow("pages of 1024 bytes") << 1024 << 0;
    QTest::addRow("pages of 1024 bytes, auto_vacuum FULL") << 1024 << 1;
    QTest::addRow("pages of 65536 bytes, auto_vacuum FULL") << 65536 << 1;
    QTest::addRow("pages of 65536 bytes, auto_vacuum INCREMENTAL") << 65536 << 2;
}

void TestTavdeskStore::testRepairKeepsTheLayout()
{
    QFETCH(int, pageSize);
    QFETCH(int, autoVacuum);
    QVERIFY(QDir().mkpath(dataDir()));
    TestSqlStores::sqlite(databasePath(),
        QStringLiteral("PRAGMA page_size = %1; PRAGMA auto_vacuum = %2; CREATE TABLE Settings (Name TEXT PRIMARY KEY, "
                       "Value TEXT);")
            .arg(pageSize)
            .arg(autoVacuum));
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY(fillOtherTable(QStringLiteral("Photos"), 3000));
    QVERIFY(damageForNextStart(QStringLiteral("Photos")) > 0);

    const Visit visit = runVisit();
    QVERIFY2(visit.saved, qPrintable(m_tavdesk->errorOutput()));
    QVERIFY2(m_tavdesk->errorOutput().contains(QStringLiteral("was replaced by a new one")),
        qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(visit.previous, first.stored);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA page_size")).toInt(), pageSize);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA auto_vacuum")).toInt(), autoVacuum);
    QCOMPARE(TestSqlStores::sqlite(databasePath(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestTavdeskStore::testEndRequestEndsTheWaitForALock()
{
    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    const auto holder = TestSqlStores::startSecondProgram(databasePath(), QStringLiteral("hold"));
    QVERIFY2(!holder->waitForLine(QStringLiteral("locked")).isEmpty(), qPrintable(holder->errorOutput()));

    // The start waits for the lock that the other program keeps for as long as it runs.
    QVERIFY(m_tavdesk->start());
    QTest::qWait(1000);
    QProcess& tavdesk = m_tavdesk->process();
    QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), SIGTERM), 0);
    QVERIFY2(tavdesk.waitForFinished(kWaitMs), qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavdesk.exitCode(), 0);
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(errors.contains(QStringLiteral("the wait for another program's lock was ended")), qPrintable(errors));
    QCOMPARE(holder->process().state(), QProcess::Running);
    holder->terminate();
}

void TestTavdeskStore::testLinkToAStoreNotThereYet_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::addRow("its folder there") << true;
    QTest::addRow("its folder not there yet") << false;
}

void TestTavdeskStore::testLinkToAStoreNotThereYet()
{
    QFETCH(bool, folderThere);
    // A fresh profile laid out by a dotfile manager: db.sqlite already leads elsewhere, to a file
    // that is not there yet.
    QVERIFY(QDir().mkpath(dataDir()));
    const QString elsewhere = m_tavdesk->profile().root() + QStringLiteral("/elsewhere");
    if (folderThere) {
        QVERIFY(QDir().mkpath(elsewhere));
    }
    const QString target = elsewhere + QStringLiteral("/settings.sqlite");
    QVERIFY(QFile::link(target, databasePath()));

    const Visit first = runVisit();
    const QString errors = m_tavdesk->errorOutput();
    QVERIFY2(first.saved, qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("Failed to restrict access")), qPrintable(errors));
    // The store is made where the link leads, as private as any store, and the link stays.
    QVERIFY(QFileInfo(databasePath()).isSymLink());
    QVERIFY(QFileInfo(target).isFile() && !QFileInfo(target).isSymLink());
    QVERIFY(TestFiles::isOwnerOnly(target));
    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, first.stored);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral(".check-failed")}) {
        QVERIFY2(!QFileInfo::exists(target + suffix), qPrintable(suffix));
        QVERIFY2(!QFileInfo(databasePath() + suffix).exists() && !QFileInfo(databasePath() + suffix).isSymLink(),
            qPrintable(suffix));
    }
}

QTEST_GUILESS_MAIN(TestTavdeskStore)
#include "TestTavdeskStore.moc"
