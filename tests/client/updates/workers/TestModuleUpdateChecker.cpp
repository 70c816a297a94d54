// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QTest>

#include "client/settings/AppInfo.h"
#include "client/updates/FakeModuleManager.h"
#include "client/updates/ModuleUpdateInfo.h"
#include "client/updates/workers/ModuleUpdateChecker.h"
#include "client/updates/workers/UpdateServiceFixture.h"
#include "client/updates/workers/WholeAppModuleUpdateManagerCustomizer.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "support/TestDownloadServer.h"

namespace
{
// Path the checker requests; responses are set for it, and recorded request targets are compared
// with it.
const QString kCheckPath = QStringLiteral("/desktop_init/up");
} // namespace

/**
 * The program's update check against a loopback HTTPS service whose certificate comes from a CA
 * the test-mode settings trust, through the real downloads plug-in.
 */
class TestModuleUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testReply_data();
    void testReply();
    void testExactCheckUrl();
    void testWithoutPlugin();
    void testServiceFailure();

private:
    // The customizer is local and only the checker it creates is returned. The arguments 1 and 0
    // show up in the check URL as initiator and initiatorId.
    std::unique_ptr<BaseModuleUpdateChecker> newChecker(const QSharedPointer<AbstractDownloadFactory>& factory);

    std::unique_ptr<UpdateServiceFixture> m_fixture;
    TestDownloadServer* m_service = nullptr;
    std::shared_ptr<FakeModuleManager> m_module;
};

// Runs once, so one service serves every test; each test sets its response on kCheckPath before
// checking.
void TestModuleUpdateChecker::initTestCase()
{
    m_fixture = std::make_unique<UpdateServiceFixture>();
    QVERIFY(m_fixture->isValid());
    // A pointer into the fixture, valid until cleanupTestCase resets the fixture.
    m_service = &m_fixture->service();
    m_module = std::make_shared<FakeModuleManager>();
}

void TestModuleUpdateChecker::cleanupTestCase()
{
    m_fixture.reset();
}

std::unique_ptr<BaseModuleUpdateChecker> TestModuleUpdateChecker::newChecker(
    const QSharedPointer<AbstractDownloadFactory>& factory)
{
    WholeAppModuleUpdateManagerCustomizer customizer(factory, adminTasksSocketPath(), m_module, false);
    return customizer.createChecker(1, 0);
}

// Per row: the body the service returns, check()'s result, isUpdateAvailable, the parsed version
// and install parameters, and the error text.
void TestModuleUpdateChecker::testReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("installParameters");
    QTest::addColumn<QString>("errorText");

    // Shared tail of valid rows: an https download address and "/S a" as install parameters.
    const QByteArray rest = R"("downloadURL":"https://127.0.0.1/setup","installParameters":"/S a")";
    // A non-string downloadURL makes check fail with "invalid response", yet the version is
    // already read and kept.
    QTest::addRow("same version, whatever else")
        << QByteArray(R"({"version":"0.1.0.29","downloadURL":5})") << false << false << "0.1.0.29"
        << ""
        << "invalid response";
    // Same version as the running program: the check succeeds with no update available.
    QTest::addRow("same version") << R"({"version":"0.1.0.29",)" + rest + "}" << true << false << "0.1.0.29"
                                  << "/S a"
                                  << "";
    QTest::addRow("newer") << R"({"version":"0.1.0.30",)" + rest + R"(,"installerLaunchAppParameter":"x"})" << true
                           << true << "0.1.0.30"
                           << "/S a"
                           << "";
    QTest::addRow("0.1.0.100 is older as two numbers")
        << R"({"version":"0.1.0.100",)" + rest + "}" << true << false << "0.1.0.100"
        << "/S a"
        << "";
    QTest::addRow("older") << R"({"version":"0.1.0.28",)" + rest + "}" << true << false << "0.1.0.28"
                           << "/S a"
                           << "";
    // A numeric version is turned into text, "30" here, and counted as newer; 29.9 is cut to "29",
    // which is also counted as newer.
    QTest::addRow("number version") << R"({"version":30,)" + rest + "}" << true << true << "30"
                                    << "/S a"
                                    << "";
    QTest::addRow("fractional number truncated") << R"({"version":29.9,)" + rest + "}" << true << true << "29"
                                                 << "/S a"
                                                 << "";
    QTest::addRow("unknown members ignored")
        << R"({"other":[1,2],"version":"0.1.0.30",)" + rest + "}" << true << true << "0.1.0.30"
        << "/S a"
        << "";
    QTest::addRow("empty install parameters") << QByteArray(R"({"version":"0.1.0.30","downloadURL":"https://h/u",)"
                                                            R"("installParameters":""})")
                                              << true << true << "0.1.0.30"
                                              << ""
                                              << "";
    // Here availability is already true and the version set even though check fails, so the
    // version is judged before the other members are checked.
    QTest::addRow("installParameters missing")
        << QByteArray(R"({"version":"0.1.0.30","downloadURL":"u"})") << false << true << "0.1.0.30"
        << ""
        << "invalid response";
    QTest::addRow("downloadURL missing") << QByteArray(R"({"version":"0.1.0.30","installParameters":"p"})") << false
                                         << true << "0.1.0.30"
                                         << ""
                                         << "invalid response";
    // With no version, nothing is available and the version stays empty.
    QTest::addRow("version missing") << "{" + rest + "}" << false << false << ""
                                     << ""
                                     << "invalid response";
    QTest::addRow("installParameters not a string")
        << QByteArray(R"({"version":"0.1.0.30","downloadURL":"u","installParameters":1})") << false << true
        << "0.1.0.30"
        << ""
        << "invalid response";
    // Taken, the offer would have the installer fetched in clear text and run as root.
    QTest::addRow("installer over plain http")
        << QByteArray(R"({"version":"0.1.0.30","downloadURL":"http://127.0.0.1/setup","installParameters":"p"})")
        << false << false << ""
        << ""
        << "the installer's address is not an https address: http://127.0.0.1/setup";
    // A newer version with an address that is not https is dropped whole: version empty, nothing
    // available, and the address quoted in the error.
    QTest::addRow("installer address without a scheme")
        << QByteArray(R"({"version":"0.1.0.30","downloadURL":"u","installParameters":"p"})") << false << false << ""
        << ""
        << "the installer's address is not an https address: u";
    // Unlike the rows above, with the same version an empty address and empty parameters still
    // give a successful check.
    QTest::addRow("nothing to download") << QByteArray(
        R"({"version":"0.1.0.29","downloadURL":"","installParameters":""})")
                                         << true << false << "0.1.0.29"
                                         << ""
                                         << "";
    // An empty body, text that is not JSON, and a JSON array all end in "invalid response" with
    // nothing kept.
    QTest::addRow("empty body") << QByteArray() << false << false << ""
                                << ""
                                << "invalid response";
    QTest::addRow("not JSON") << QByteArray("<html>busy</html>") << false << false << ""
                              << ""
                              << "invalid response";
    QTest::addRow("not an object") << QByteArray(R"(["0.1.0.30"])") << false << false << ""
                                   << ""
                                   << "invalid response";
}

void TestModuleUpdateChecker::testReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, checked);
    QFETCH(bool, available);
    QFETCH(QString, version);
    QFETCH(QString, installParameters);
    QFETCH(QString, errorText);

    TestDownloadServer::Response response;
    response.body = body;
    m_service->setResponse(kCheckPath, response);
    // A new checker per row, made after the response is set; it reports no update before check
    // runs.
    std::unique_ptr<BaseModuleUpdateChecker> checker = newChecker(m_fixture->factory());
    QVERIFY(!checker->isUpdateAvailable());

    QCOMPARE(checker->check(), checked);
    QCOMPARE(checker->isUpdateAvailable(), available);
    const auto* info = dynamic_cast<const ModuleUpdateInfo*>(checker->updateInfo());
    // updateInfo must be a ModuleUpdateInfo in every row, failed checks included.
    QVERIFY(info);
    QCOMPARE(QString::fromStdString(info->version()), version);
    QCOMPARE(QString::fromStdString(info->installParameters()), installParameters);
    QCOMPARE(QString::fromStdString(checker->errorText()), errorText);
}

void TestModuleUpdateChecker::testExactCheckUrl()
{
    TestDownloadServer::Response response;
    response.body = R"({"version":"0.1.0.29","downloadURL":"https://h/u","installParameters":""})";
    m_service->setResponse(kCheckPath, response);
    WholeAppModuleUpdateManagerCustomizer customizer(m_fixture->factory(), adminTasksSocketPath(), m_module, false);
    // The expected query is "?", then the server parameters, then initiator and initiatorId as
    // given to updateCheckUrl.
    const QString query = QStringLiteral("?") + serverGetParameters() + QStringLiteral("&initiator=1&initiatorId=0");
    QCOMPARE(customizer.updateCheckUrl(1, 0),
        QStringLiteral("https://127.0.0.1:%1/desktop_init/up").arg(m_service->serverPort()) + query);
    // With initiator 2 and id 7 the address ends in testVersion=1 followed by those two values.
    QVERIFY(customizer.updateCheckUrl(2, 7).endsWith(QStringLiteral("&testVersion=1&initiator=2&initiatorId=7")));

    // The service is shared across tests, so only the growth of its request list is checked: one
    // new request, whose target is the path plus the query.
    const int before = m_service->requestTargets().size();
    std::unique_ptr<BaseModuleUpdateChecker> checker = customizer.createChecker(1, 0);
    QVERIFY(checker->check());
    QCOMPARE(m_service->requestTargets().size(), before + 1);
    QCOMPARE(QString::fromUtf8(m_service->requestTargets().constLast()), kCheckPath + query);
}

void TestModuleUpdateChecker::testWithoutPlugin()
{
    FetchcoreTestFactory withoutPlugin(false);
    std::unique_ptr<BaseModuleUpdateChecker> checker = newChecker(withoutPlugin.factory());
    // The check fails with no update available, and the error text is not the parse error.
    QVERIFY(!checker->check());
    QVERIFY(!checker->isUpdateAvailable());
    // The provider's own error stands: the reply was never there to be invalid.
    QVERIFY(QString::fromStdString(checker->errorText()) != QStringLiteral("invalid response"));
}

void TestModuleUpdateChecker::testServiceFailure()
{
    TestDownloadServer::Response response;
    // A 503 status with a body that could be parsed: check fails with nothing available and a
    // non-empty error other than "invalid response".
    response.status = 503;
    response.body = R"({"version":"0.1.0.30","downloadURL":"u","installParameters":""})";
    m_service->setResponse(kCheckPath, response);
    std::unique_ptr<BaseModuleUpdateChecker> checker = newChecker(m_fixture->factory());
    QVERIFY(!checker->check());
    QVERIFY(!checker->isUpdateAvailable());
    QVERIFY(!checker->errorText().empty());
    QVERIFY(QString::fromStdString(checker->errorText()) != QStringLiteral("invalid response"));
}

QTEST_GUILESS_MAIN(TestModuleUpdateChecker)
#include "TestModuleUpdateChecker.moc"
