// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "support/TavdeskProcessFixture.h"
#include "support/TestDownloadServer.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/TestReadOnlyMount.h"
#include "support/TestServiceSettings.h"
#include "support/TestTlsCertificates.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;
const QString kCheckPath = QStringLiteral("/desktop_init/up");
// The scheduled checks look once a minute, the first time a minute after the start.
constexpr int kCheckRoundMs = 60000;

// The page's settings as a copy of the file alone shows them, as a backup of db.sqlite holds
// them: name -> value of every row; empty when the copy holds no such table.
QHash<QString, QString> settingsInFileAlone(const QString& path)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.sqlite"));
    QHash<QString, QString> rows;
    if (!scratch.isValid() || !QFile::copy(path, copy)) {
        return rows;
    }
    const QString name = QStringLiteral("alone");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(copy);
        QSqlQuery query(database);
        if (database.open() && query.exec(QStringLiteral("SELECT Name, Value FROM Settings"))) {
            while (query.next()) {
                rows.insert(query.value(0).toString(), query.value(1).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Stores count values, "key<i>" = "value<i>", one after the other, then reports how many were
// acknowledged to its own server: "/report?stored=<n>".
QByteArray pageStoring(int count)
{
    return QByteArrayLiteral("<html><body><script>\n"
                             "var ok = 0;\n"
                             "function put(i) {\n"
                             "    if (i === COUNT) { new Image().src = '/report?stored=' + ok; return; }\n"
                             "    var x = new XMLHttpRequest();\n"
                             "    x.onloadend = function () {\n"
                             "        if (x.status === 200 && JSON.parse(x.responseText)[0] === true) { ++ok; }\n"
                             "        put(i + 1);\n"
                             "    };\n"
                             "    x.open('POST', 'http://api/settings/setValue', true);\n"
                             "    x.send(JSON.stringify(['key' + i, 'value' + i]));\n"
                             "}\n"
                             "put(0);\n"
                             "</script></body></html>")
        .replace("COUNT", QByteArray::number(count));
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
    const bool visited = QTest::qWaitFor([this]() { return !visitOfThisRun().stored.isEmpty(); }, kWaitMs);
    const Visit visit = visited ? visitOfThisRun() : Visit();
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
    TestHttpServer ui;
    QVERIFY(ui.start());
    ui.setPage(QStringLiteral("/desktop_init/"), pageStoring(count));
    m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), ui.url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    const auto reported = [&ui]() {
        for (const TestHttpServer::Request& request : ui.requests()) {
            if (request.target.startsWith("/report?stored=")) {
                return request.target.mid(int(qstrlen("/report?stored="))).toInt();
            }
        }
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(reported() >= 0, kWaitMs);
    QCOMPARE(reported(), count);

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
    const QHash<QString, QString> rows = settingsInFileAlone(databasePath());
    for (int i = 0; i < count; ++i) {
        QCOMPARE(rows.value(QStringLiteral("js_key%1").arg(i)), QStringLiteral("value%1").arg(i));
    }
}

QTEST_GUILESS_MAIN(TestTavdeskStore)
#include "TestTavdeskStore.moc"
