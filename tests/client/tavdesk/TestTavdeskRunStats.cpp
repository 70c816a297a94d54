// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "support/TavdeskProcessFixture.h"
#include "support/TestDownloadServer.h"
#include "support/TestHttpServer.h"
#include "support/TestServiceSettings.h"
#include "support/TestTlsCertificates.h"

namespace
{
const QString kReportPath = QStringLiteral("/desktop_init/win_run_states");
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;

/** The state of each report the service received, in order. */
QStringList reportedStates(const TestDownloadServer& service)
{
    QStringList states;
    const QList<QByteArray> targets = service.requestTargets();
    for (const QByteArray& target : targets) {
        const QString text = QString::fromLatin1(target);
        // The engine installer may come from the same server.
        if (!text.startsWith(kReportPath)) {
            continue;
        }
        const int state = text.lastIndexOf(QStringLiteral("&state="));
        states << (state < 0 ? text : text.mid(state + 7));
    }
    return states;
}

/**
 * The states reported, each once and sorted. Qt's HTTP layer may send an unanswered request a
 * second time on a new connection while another is open to the same host.
 */
QStringList distinctStates(const TestDownloadServer& service)
{
    QStringList states = reportedStates(service);
    states.removeDuplicates();
    states.sort();
    return states;
}
} // namespace

/**
 * The real tavdesk with the real browser adapter, on an X server of the test's own, in a scratch
 * profile, with its service on a loopback HTTPS server: the run-state reports of a first run.
 */
class TestTavdeskRunStats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testFirstRunReportsStartThenReadyAndSecondRunNothing();
    void testExitWaitsForSlowReport();
    void testUnreachableServiceDoesNotHoldTheExit();
    void testEngineFailureReportedBeforeTheExit();

private:
    /** Whether the main window reported ready: its run stored the version. */
    bool isUiReady();

    std::unique_ptr<TestTlsCertificates> m_certificates;
    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<TestHttpServer> m_webUi;
    std::unique_ptr<TestDownloadServer> m_service;
};

void TestTavdeskRunStats::initTestCase()
{
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
}

void TestTavdeskRunStats::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/libcefview.so")));
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/libfetchcore.so")));
    m_webUi = std::make_unique<TestHttpServer>();
    QVERIFY(m_webUi->start());
    m_webUi->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><h1>Places to eat</h1><script>\n"
        "window.onload = function () {\n"
        "  var beacon = new XMLHttpRequest(); beacon.open('GET', '/loaded'); beacon.send();\n"
        "};\n"
        "</script></body></html>");
    m_webUi->setPage(QStringLiteral("/loaded"), "ok");
    m_service = std::make_unique<TestDownloadServer>();
    m_service->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
    QVERIFY(m_service->start());
    TestDownloadServer::Response answer;
    answer.body = "ok";
    m_service->setResponse(kReportPath, answer);

    QSettings& settings = m_tavdesk->settings();
    setTestService(settings, m_service->serverPort(), m_certificates->caFile());
    settings.setValue(QStringLiteral("webUiUrl"), m_webUi->url(QStringLiteral("/desktop_init/")).toString());
}

void TestTavdeskRunStats::cleanup()
{
    m_tavdesk.reset();
    m_service.reset();
    m_webUi.reset();
}

bool TestTavdeskRunStats::isUiReady()
{
    m_tavdesk->settings().sync();
    return !m_tavdesk->settings().value(QStringLiteral("LastVersionRun")).toString().isEmpty();
}

void TestTavdeskRunStats::testFirstRunReportsStartThenReadyAndSecondRunNothing()
{
    QVERIFY(m_tavdesk->start());
    QTRY_COMPARE_WITH_TIMEOUT(
        distinctStates(*m_service), QStringList({QStringLiteral("startingUi"), QStringLiteral("uiReady")}), kWaitMs);
    // The start is reported before the page could load and the window report ready.
    QCOMPARE(reportedStates(*m_service).first(), QStringLiteral("startingUi"));
    // The common query comes first and names this installation.
    const QString uuid = m_tavdesk->installationId();
    QVERIFY(!uuid.isEmpty());
    for (const QByteArray& target : m_service->requestTargets()) {
        const QUrl url(QString::fromLatin1(target));
        QCOMPARE(url.path(), kReportPath);
        QVERIFY2(url.query(QUrl::FullyEncoded).startsWith(QStringLiteral("os=")), target.constData());
        QVERIFY2(target.contains("&uuid=" + QUrl::toPercentEncoding(uuid) + "&"), target.constData());
        QVERIFY2(target.contains("&testVersion=1&state="), target.constData());
    }
    for (const auto& headers : m_service->requestHeaders()) {
        QVERIFY2(headers.value("user-agent").startsWith("Tavora/0.1.0."), headers.value("user-agent").constData());
    }
    QVERIFY(m_tavdesk->shutDown());

    // The installation has run once: a second run says nothing.
    const int reports = m_service->requestTargets().size();
    const int pageLoads = m_webUi->requests().size();
    QVERIFY(m_tavdesk->start());
    QTRY_VERIFY_WITH_TIMEOUT(m_webUi->requests().size() >= pageLoads + 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_webUi->requests().last().target == "/loaded", kWaitMs);
    QTest::qWait(1000);
    QVERIFY(m_tavdesk->shutDown());
    QCOMPARE(m_service->requestTargets().size(), reports);
}

void TestTavdeskRunStats::testExitWaitsForSlowReport()
{
    TestDownloadServer::Response slow;
    slow.body = "ok";
    slow.hold = true;
    m_service->setResponse(kReportPath, slow);
    QVERIFY(m_tavdesk->start());
    QTRY_COMPARE_WITH_TIMEOUT(
        distinctStates(*m_service), QStringList({QStringLiteral("startingUi"), QStringLiteral("uiReady")}), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(isUiReady(), kWaitMs);
    QVERIFY(TavdeskProcessFixture::sendShutdown(m_tavdesk->process().processId()));
    // The reports are still on their way: the program stays.
    QVERIFY(!m_tavdesk->process().waitForFinished(2000));
    m_service->releaseHeld();
    // The service answers from this thread's event loop, which must run meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(m_tavdesk->process().state(), QProcess::NotRunning, kWaitMs);
    QCOMPARE(m_tavdesk->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_tavdesk->process().exitCode(), 0);
}

void TestTavdeskRunStats::testUnreachableServiceDoesNotHoldTheExit()
{
    m_tavdesk->settings().setValue(
        QStringLiteral("serviceHost"), QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::unusedPort()));
    QVERIFY(m_tavdesk->start());
    QTRY_VERIFY_WITH_TIMEOUT(isUiReady(), kWaitMs);
    // Well within the reports' transfer time-out of 60 s.
    QVERIFY(m_tavdesk->shutDown());
    QVERIFY(m_service->requestTargets().isEmpty());
}

void TestTavdeskRunStats::testEngineFailureReportedBeforeTheExit()
{
    // A program folder without the browser engine, whose installer fails: the engine check fails.
    const QString folder = m_tavdesk->profile().root() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(folder));
    for (const QString& file :
        {QStringLiteral("tavdesk"), QStringLiteral("libcorelink.so"), QStringLiteral("libfetchcore.so")}) {
        QVERIFY(QFile::copy(QStringLiteral(TAV_BIN_DIR "/") + file, folder + QLatin1Char('/') + file));
    }
    TestDownloadServer::Response slow;
    slow.body = "ok";
    slow.hold = true;
    m_service->setResponse(kReportPath, slow);
    TestDownloadServer::Response installer;
    installer.body = "#!/bin/sh\nexit 3\n";
    m_service->setResponse(QStringLiteral("/cef/cef_3.2704.1434.gec3e9ed_x64.exe"), installer);
    m_tavdesk->settings().setValue(
        QStringLiteral("downloadHost"), QStringLiteral("127.0.0.1:%1").arg(m_service->serverPort()));
    m_tavdesk->setProgram(folder + QStringLiteral("/tavdesk"));
    QVERIFY(m_tavdesk->start());
    // Both reports go out at once, on connections of their own: either may arrive first.
    QTRY_COMPARE_WITH_TIMEOUT(distinctStates(*m_service),
        QStringList({QStringLiteral("initWbaFailed"), QStringLiteral("startingUi")}), kWaitMs);
    QVERIFY(!m_tavdesk->process().waitForFinished(2000));
    m_service->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(m_tavdesk->process().state(), QProcess::NotRunning, kWaitMs);
    QCOMPARE(m_tavdesk->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_tavdesk->process().exitCode(), 1);
    QVERIFY(m_tavdesk->errorOutput().contains(QLatin1String("App has failed to initialize. Please reinstall.")));
}

QTEST_GUILESS_MAIN(TestTavdeskRunStats)
#include "TestTavdeskRunStats.moc"
