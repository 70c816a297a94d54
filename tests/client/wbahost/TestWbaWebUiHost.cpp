// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "client/settings/AppInfo.h"
#include "support/FakeDesktopLauncher.h"
#include "support/TestEnvironment.h"

namespace
{
const QString kInstallationId = QStringLiteral("{5f0c2a9e-3b1d-4c7e-9a42-6d8e1f0b7c31}");

/** One run of the test host: how it ended, what it reported and the call log it wrote. */
struct HostRun
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
    QStringList calls;
    QImage screenshot;
    /** The page's "lastVisit" as the program stored it in the profile's database. */
    QString storedLastVisit;
};

/**
 * The entries of a JavaScript call log without what changes from run to run (the times of the
 * entries and the page's own time stamps), sorted: the page's calls cross in parallel.
 */
QStringList normalisedCalls(const QString& log)
{
    static const QRegularExpression entryStart(
        QStringLiteral("^(?===> \\[|<== \\[)"), QRegularExpression::MultilineOption);
    static const QRegularExpression requestTime(QStringLiteral("^==> \\[[^\\]]*\\]"));
    static const QRegularExpression pushTime(QStringLiteral("^<== \\[(?!RESPONSE\\])[^\\]]*\\]"));
    static const QRegularExpression pageTime(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?Z"));
    QStringList entries;
    for (QString entry : log.split(entryStart, Qt::SkipEmptyParts)) {
        entry.replace(requestTime, QStringLiteral("==>"));
        entry.replace(pushTime, QStringLiteral("<== [push]"));
        entry.replace(pageTime, QStringLiteral("<time>"));
        entries << entry.trimmed();
    }
    entries.sort();
    return entries;
}
} // namespace

/**
 * tavdesk's web UI host over each browser adapter, in a process of its own as the program is: the
 * shipped web UI shows, its calls are answered, a push reaches the page, and both adapters leave
 * the same call log.
 */
class TestWbaWebUiHost : public QObject
{
    Q_OBJECT

private slots:
    void testWebUiThroughAdapter_data();
    void testWebUiThroughAdapter();

private:
    HostRun runHost(const QString& adapter);

    /** The normalised call log through cefview, which the other adapter's is held against. */
    QStringList m_referenceCalls;
};

HostRun TestWbaWebUiHost::runHost(const QString& adapter)
{
    HostRun run;
    TestEnvironment profile;
    if (!profile.isValid()) {
        return run;
    }
    const QString logFileName = QDir(profile.root()).filePath(QStringLiteral("js-calls.log"));
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACT_DIR));
    const QString screenshot = QStringLiteral(TAV_TEST_ARTIFACT_DIR "/webui-%1.png").arg(adapter);
    QFile::remove(screenshot);
    // The desktop has no mail client; a box the program shows is told on its error output.
    FakeDesktopLauncher desktop;
    if (!desktop.install() || !desktop.setBehaviour(FakeDesktopLauncher::NoHandler)) {
        return run;
    }
    QProcessEnvironment environment = profile.processEnvironment();
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"), QStringLiteral("1"));
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(TAV_WEBUI_HOST),
        {QStringLiteral(TAV_BIN_DIR "/lib%1.so").arg(adapter), logFileName, screenshot, kInstallationId});
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished();
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.lines = QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(host.readAllStandardError());
    QFile log(logFileName);
    if (log.open(QIODevice::ReadOnly)) {
        run.calls = normalisedCalls(QString::fromUtf8(log.readAll()));
    }
    run.screenshot.load(screenshot);
    {
        auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("profile"));
        database.setDatabaseName(profile.dataHome() + QStringLiteral("/Brenmark/Tavora/db.sqlite"));
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("SELECT Value FROM Settings WHERE Name = 'js_lastVisit'")) && query.next()) {
                run.storedLastVisit = query.value(0).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("profile"));
    return run;
}

void TestWbaWebUiHost::testWebUiThroughAdapter_data()
{
    QTest::addColumn<QString>("adapter");
    // cefview first: the other adapter's log is held against its.
    QTest::addRow("cefview") << QStringLiteral("cefview");
    QTest::addRow("ieview") << QStringLiteral("ieview");
}

void TestWbaWebUiHost::testWebUiThroughAdapter()
{
    QFETCH(QString, adapter);
    const HostRun run = runHost(adapter);
    if (run.exitCode != 0) {
        qWarning("the host reported:\n%s\nand wrote:\n%s", qUtf8Printable(run.lines.join(QLatin1Char('\n'))),
            qUtf8Printable(run.errors));
    }
    QCOMPARE(run.exitCode, 0);

    // The page showed what its calls answered, and the push reached DesktopAPI.onMessage.
    const QStringList expectedLines = {
        QStringLiteral("title Tavora"),
        QStringLiteral("shows uuid ") + kInstallationId,
        QStringLiteral("shows version ") + appVersionString(),
        QStringLiteral("shows lastVisit this is the first"),
        QStringLiteral("received ready yes"),
        QStringLiteral("received notifyResult closed"),
        QStringLiteral("link could not be opened"),
        QStringLiteral("waited for link 200 [false]"),
    };
    for (const QString& line : expectedLines) {
        QVERIFY2(run.lines.contains(line), qUtf8Printable(line));
    }
    // The page lists each push as its JSON text on one line.
    const QStringList lastPush = run.lines.filter(QStringLiteral("last push "));
    QCOMPARE(lastPush.size(), 1);
    QVERIFY2(lastPush.front().trimmed().endsWith(
                 QStringLiteral("{ \"event\": 1, \"id\": \"notifications.onNotificationEvent\", \"text\": \"Caf\u00e9 "
                                "\u00abZ\u00fcrich\u00bb \U0001F35D\" }")),
        qUtf8Printable(lastPush.front()));

    // The window shows the page, not an empty area.
    QVERIFY(!run.screenshot.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < run.screenshot.height(); y += 2) {
        for (int x = 0; x < run.screenshot.width(); x += 2) {
            colours.insert(run.screenshot.pixel(x, y));
        }
    }
    QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));

    // Every load-time call was answered, and the push was logged.
    const QStringList requests = {
        QStringLiteral("==> https://api/app/uuid\n     POST data: []"),
        QStringLiteral("==> https://api/app/version\n     POST data: []"),
        QStringLiteral("==> https://api/app/bundleName\n     POST data: []"),
        QStringLiteral("==> https://api/app/bundleUuid\n     POST data: []"),
        QStringLiteral("==> https://api/settings/value\n     POST data: [\"lastVisit\"]"),
        QStringLiteral("==> https://api/settings/setValue\n     POST data: [\"lastVisit\",\"<time>\"]"),
        QStringLiteral("==> https://api/utils/openUrlInBrowser\n     POST data: [\"mailto:support@tavora.example\"]"),
    };
    for (const QString& request : requests) {
        QVERIFY2(run.calls.contains(request), qUtf8Printable(run.calls.join(QLatin1Char('\n'))));
    }
    // The address was asked for twice: once by the page's button, once by a page that waited for the answer.
    const QString openUrl = requests.last();
    QCOMPARE(run.calls.filter(openUrl).size(), 2);
    QCOMPARE(run.calls.filter(QStringLiteral("<== [RESPONSE] ")).size(), requests.size() + 1);
    QVERIFY(run.calls.contains(QStringLiteral("<== [RESPONSE] [\n    \"") + kInstallationId + QStringLiteral("\"\n]")));
    // The address went to the desktop, which had no mail client: the page heard so both times, and so did the user.
    QCOMPARE(run.calls.filter(QStringLiteral("<== [RESPONSE] [\n    false\n]")).size(), 2);
    QVERIFY2(run.errors.contains(QLatin1String(
                 "TAVDESK_MESSAGE_BOX\tTavora\t1\tThere were no associated email clients found on your PC.")),
        qUtf8Printable(run.errors));
    QCOMPARE(run.calls.filter(QStringLiteral("notifications.onReadyToShow")).size(), 1);
    QCOMPARE(run.calls.filter(QStringLiteral("notifications.onNotificationEvent")).size(), 1);
    // The visit the page stored is in the profile's database, as the page's own time text.
    QVERIFY2(
        QDateTime::fromString(run.storedLastVisit, Qt::ISODateWithMs).isValid(), qUtf8Printable(run.storedLastVisit));

    // The other adapter's page asked and was answered to the letter as through cefview.
    const QString reference = QStringLiteral("cefview");
    if (adapter == reference) {
        m_referenceCalls = run.calls;
        return;
    }
    if (m_referenceCalls.isEmpty()) {
        m_referenceCalls = runHost(reference).calls;
    }
    QCOMPARE(run.calls, m_referenceCalls);
}

QTEST_GUILESS_MAIN(TestWbaWebUiHost)
#include "TestWbaWebUiHost.moc"
