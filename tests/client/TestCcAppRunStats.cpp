// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include "client/CcAppRunStats.h"
#include "client/settings/AppInfo.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "support/FakeDownload.h"
#include "support/TestEnvironment.h"

class TestCcAppRunStats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testReportUrl_data();
    void testReportUrl();
    void testServiceHostOnlyInTestMode();
    void testReportRunsUntilItsDownloadEnds();
    void testEndedDownloadsGoThroughTheEventLoop();
    void testOverlappingReportsEndTogether();
    void testNoDownloadNoReport();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestCcAppRunStats::initTestCase()
{
    // The scratch environment is applied before the names are set and before any QSettings is
    // created.
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    m_env->applyToProcess();
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmark"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavora"));
}

void TestCcAppRunStats::init()
{
    // Cleared per test so uuid, serviceHost and testVersion do not carry over between rows.
    QSettings().clear();
}

void TestCcAppRunStats::testReportUrl_data()
{
    // Each row gives a state and its expected form in the encoded query.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("encoded");
    QTest::addRow("starting") << "startingUi"
                              << "startingUi";
    QTest::addRow("ready") << "uiReady"
                           << "uiReady";
    QTest::addRow("engine failed") << "initWbaFailed"
                                   << "initWbaFailed";
    // Space, &, = and a non-ASCII letter must all be percent-encoded. Otherwise they would split
    // or corrupt the query; é becomes its UTF-8 bytes.
    QTest::addRow("a state that needs encoding") << "a b&c=é"
                                                 << "a%20b%26c%3D%C3%A9";
}

void TestCcAppRunStats::testReportUrl()
{
    QFETCH(QString, state);
    QFETCH(QString, encoded);
    // The uuid stored in settings must come back unchanged among the query items.
    QSettings().setValue(QStringLiteral("uuid"), QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
    const QUrl url = CcAppRunStats::reportUrl(state);
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("app.tavora.example"));
    QCOMPARE(url.path(), QStringLiteral("/desktop_init/win_run_states"));
    // The common query first, the state last.
    const QString query = url.query(QUrl::FullyEncoded);
    // The query is exactly the common server parameters followed by &state=…, so the state is
    // always the last item.
    QCOMPARE(query, serverGetParameters() + QStringLiteral("&state=") + encoded);
    QVERIFY(query.startsWith(QStringLiteral("os=")));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), state);
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("uuid"), QUrl::FullyDecoded),
        QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
}

void TestCcAppRunStats::testServiceHostOnlyInTestMode()
{
    // serviceHost alone is ignored: the default host stays until testVersion is also set.
    QSettings().setValue(QStringLiteral("serviceHost"), QStringLiteral("127.0.0.1:4443"));
    QCOMPARE(CcAppRunStats::reportUrl(QStringLiteral("uiReady")).host(), QStringLiteral("app.tavora.example"));
    QSettings().setValue(QStringLiteral("testVersion"), true);
    const QUrl url = CcAppRunStats::reportUrl(QStringLiteral("uiReady"));
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(url.port(), 4443);
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    // In test mode the host and port come from serviceHost, the scheme stays https, and
    // testVersion=1 precedes the state.
    QVERIFY(url.query().endsWith(QStringLiteral("&testVersion=1&state=uiReady")));
}

void TestCcAppRunStats::testReportRunsUntilItsDownloadEnds()
{
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    CcAppRunStats stats(fakes);
    QSignalSpy running(&stats, &CcAppRunStats::running);
    // One report makes exactly one download through the factory. It is parented to the stats
    // object, points at reportUrl and gets a single Start command.
    stats.report(QStringLiteral("startingUi"));
    QCOMPARE(fakes->made.size(), 1);
    FakeDownload* download = fakes->made.first();
    QCOMPARE(download->parent(), &stats);
    QCOMPARE(download->info().url, CcAppRunStats::reportUrl(QStringLiteral("startingUi")));
    QCOMPARE(download->commands(), QVector<AbstractDownloadCommand> {AbstractDownloadCommand::Start});
    // running is relayed from the download: true when it starts and false when it ends.
    download->setRunning(true);
    QCOMPARE(running.count(), 1);
    QCOMPARE(running.last().first().toBool(), true);
    download->setRunning(false);
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.last().first().toBool(), false);
}

void TestCcAppRunStats::testEndedDownloadsGoThroughTheEventLoop()
{
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    CcAppRunStats stats(fakes);
    stats.report(QStringLiteral("uiReady"));
    QPointer<FakeDownload> download = fakes->made.first();
    download->setRunning(true);
    // The download still touches itself after its running(false), as real ones do.
    download->setRunning(false);
    QVERIFY(!download.isNull());
    QTRY_VERIFY(download.isNull());
}

void TestCcAppRunStats::testOverlappingReportsEndTogether()
{
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    CcAppRunStats stats(fakes);
    QSignalSpy running(&stats, &CcAppRunStats::running);
    stats.report(QStringLiteral("startingUi"));
    // The first download starting gives running(true).
    fakes->made.at(0)->setRunning(true);
    stats.report(QStringLiteral("initWbaFailed"));
    // The second starting does not emit again.
    fakes->made.at(1)->setRunning(true);
    fakes->made.at(0)->setRunning(false);
    // The first ending does not emit false, since the second is still running, so the count stays
    // at 1.
    QCOMPARE(running.count(), 1);
    // Lets the ended first download be cleaned up while the second still runs.
    QCoreApplication::processEvents();
    fakes->made.at(1)->setRunning(false);
    // Only the last download ending emits running(false), making 2 emissions.
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.last().first().toBool(), false);
    QTRY_VERIFY(fakes->made.at(0).isNull() && fakes->made.at(1).isNull());
}

void TestCcAppRunStats::testNoDownloadNoReport()
{
    // A factory set up to make no download, so the report has nothing to run.
    FetchcoreTestFactory none(false);
    CcAppRunStats stats(none.factory());
    QSignalSpy running(&stats, &CcAppRunStats::running);
    stats.report(QStringLiteral("startingUi"));
    QCoreApplication::processEvents();
    // No download means no running signal, not even after the event loop turns.
    QCOMPARE(running.count(), 0);
}

QTEST_GUILESS_MAIN(TestCcAppRunStats)
#include "TestCcAppRunStats.moc"
