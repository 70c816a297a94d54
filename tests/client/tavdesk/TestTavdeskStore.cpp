// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "support/TavdeskProcessFixture.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestReadOnlyMount.h"
#include "support/TestServiceSettings.h"
#include "support/TestTlsCertificates.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;
const QString kCheckPath = QStringLiteral("/desktop_init/up");
// The scheduled checks look once a minute, the first time a minute after the start.
constexpr int kCheckRoundMs = 60000;

// Moves what the log holds into the file, as the last connection to close does.
bool checkpoint(const QString& path)
{
    const QString name = QStringLiteral("checkpoint");
    bool done = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            done = query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return done;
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

private:
    /** What the page's visit met: the stored last visit it read, and whether storing the new one succeeded. */
    struct Visit
    {
        QString previous;
        QString stored;
        bool saved = false;
    };

    /** Starts the program, waits for the page's visit and ends the program. */
    Visit runVisit();
    Visit visitOfThisRun() const;
    QString dataDir() const;
    QString databasePath() const;
    QStringList damagedCopies() const;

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
}

void TestTavdeskStore::cleanup()
{
    if (m_tavdesk) {
        m_tavdesk->kill();
    }
    m_tavdesk.reset();
    m_service.reset();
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
    // The journals that went with a copy carry its name and a suffix.
    static const QRegularExpression copy(QStringLiteral("^db\\.sqlite\\.damaged-\\d{8}T\\d{6}Z(-\\d+)?$"));
    return QDir(dataDir()).entryList(QDir::Files).filter(copy);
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

TestTavdeskStore::Visit TestTavdeskStore::runVisit()
{
    QFile::remove(m_tavdesk->callLogFile());
    if (!m_tavdesk->start()) {
        return {};
    }
    // A visit not seen in time leaves an empty one, which the test's checks then report.
    const bool visited = QTest::qWaitFor([this]() { return !visitOfThisRun().stored.isEmpty(); }, kWaitMs);
    const Visit visit = visited ? visitOfThisRun() : Visit();
    if (!m_tavdesk->shutDown()) {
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
    // The program leaves its rows in the write-ahead log; SQLite folds them into the file in time.
    QVERIFY(checkpoint(databasePath()));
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
    const QString moved = QDir(dataDir()).filePath(copies.first());
    QCOMPARE(TestFiles::read(moved), damaged);
    QVERIFY2(errors.contains(QStringLiteral("was damaged")) && errors.contains(moved), qPrintable(errors));

    const Visit next = runVisit();
    QVERIFY2(next.saved, qPrintable(m_tavdesk->errorOutput()));
    QCOMPARE(next.previous, healed.stored);
    QCOMPARE(damagedCopies(), copies);
}

void TestTavdeskStore::testReadOnlyFolderIsReadNotWritten_data()
{
    QTest::addColumn<bool>("logFolded");

    QTest::addRow("log folded into the file") << true;
    QTest::addRow("log left beside the file") << false;
}

void TestTavdeskStore::testReadOnlyFolderIsReadNotWritten()
{
    QFETCH(bool, logFolded);

    const Visit first = runVisit();
    QVERIFY2(first.saved, qPrintable(m_tavdesk->errorOutput()));
    if (logFolded) {
        QVERIFY(checkpoint(databasePath()));
        QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
    }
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

QTEST_GUILESS_MAIN(TestTavdeskStore)
#include "TestTavdeskStore.moc"
