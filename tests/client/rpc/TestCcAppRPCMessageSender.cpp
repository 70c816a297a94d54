// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QJsonObject>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QTest>

#include "client/rpc/CcAppRPCMessageSender.h"
#include "client/wbahost/CcAppWbaRpcRoot.h"
#include "support/FakeCcAppJsNotifications.h"
#include "support/WbaTestHost.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/JsValue.h"

namespace
{
// Checks that CcAppRPCMessageSender hands a JSON text to the page's DesktopAPI.onMessage function
// through the engine's ExecuteJsFunction call, using a WbaTestHost started around a
// CcAppWbaRpcRoot whose notifications come from a fake. Each test builds a sender from the host's
// page browser, held as a weak pointer. It then either calls send directly or sets the sender on
// the root, so that a notification or a pushMessage turns into a send. The page records every
// message it receives, and the host's player records the engine calls. kReady is the indented JSON
// expected when readyToShowChanged(true) is pushed.
const QString kReady = QStringLiteral("{\n    \"id\": \"notifications.onReadyToShow\",\n    \"ready\": true\n}\n");
} // namespace

/** Page messages reaching DesktopAPI.onMessage in the page browser's main frame, played by the recording adapter. */
class TestCcAppRPCMessageSender : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testSendCallsPageFunction();
    void testReadinessPushArrivesInPage();
    void testNoPageBrowser();
    void testLog();

private:
    QSharedPointer<FakeCcAppJsNotifications> m_notifications;
    QSharedPointer<CcAppWbaRpcRoot> m_root;
    std::unique_ptr<WbaTestHost> m_host;
};

// Makes a fresh fake, root and host for each test; if start fails the test stops here, since every
// test reads the host's page browser.
void TestCcAppRPCMessageSender::init()
{
    m_notifications = QSharedPointer<FakeCcAppJsNotifications>::create();
    m_root = QSharedPointer<CcAppWbaRpcRoot>::create(m_notifications, nullptr);
    m_host = std::make_unique<WbaTestHost>();
    QVERIFY(m_host->start(m_root, false));
}

// Destroys in the reverse order of creation, so the host goes before the root it was started with.
void TestCcAppRPCMessageSender::cleanup()
{
    m_host.reset();
    m_root.reset();
    m_notifications.reset();
}

void TestCcAppRPCMessageSender::testSendCallsPageFunction()
{
    // Sends directly, not through the root, so the message reaches the page as the single text
    // argument given here.
    CcAppRPCMessageSender sender(m_host->pageBrowser(), false);
    std::vector<WBA::JsValue> arguments(1);
    arguments[0].SetString(L"{\"id\": \"test\"}");
    QVERIFY(sender.send(arguments));
    // QTRY_COMPARE polls because the page may receive the message after send has returned.
    QTRY_COMPARE(m_host->page()->messages(), QStringList {"{\"id\": \"test\"}"});
    const auto calls = m_host->player()->callsNamed("JScript::ExecuteJsFunction");
    QCOMPARE(calls.size(), std::size_t(1));
    QVERIFY(calls[0].arguments.at(0) == L"DesktopAPI");
    QVERIFY(calls[0].arguments.at(1) == L"onMessage");
    // The recorded engine call carries the object name, then the function name, then the argument
    // with a "string:" prefix.
    QVERIFY(calls[0].arguments.at(2) == L"string:{\"id\": \"test\"}");
}

void TestCcAppRPCMessageSender::testReadinessPushArrivesInPage()
{
    const auto sender = std::make_shared<CcAppRPCMessageSender>(m_host->pageBrowser(), false);
    m_root->setMessageSender(sender);
    // Emitting the fake's signal makes the root push its readiness message through the sender set
    // on it.
    emit m_notifications->readyToShowChanged(true);
    QTRY_COMPARE(m_host->page()->messages(), QStringList {kReady});
}

void TestCcAppRPCMessageSender::testNoPageBrowser()
{
    // Before the page browser exists, pushes are lost.
    m_root->setMessageSender(std::make_shared<CcAppRPCMessageSender>(std::weak_ptr<WBA::Browser>(), false));
    // The sender holds an empty weak pointer, so pushMessage reports failure instead of sending.
    QVERIFY(!m_root->pushMessage({{QStringLiteral("id"), QStringLiteral("lost")}}));

    // And after it has closed.
    const auto sender = std::make_shared<CcAppRPCMessageSender>(m_host->pageBrowser(), false);
    m_root->setMessageSender(sender);
    // Closes the page browser; waitForIdle lets the close finish before the next push, so the
    // sender finds no live browser.
    m_host->pageBrowser().lock()->GetHost()->CloseBrowser(true);
    m_host->player()->waitForIdle();
    QVERIFY(!m_root->pushMessage({{QStringLiteral("id"), QStringLiteral("lost")}}));
    // Neither failed push reached the page.
    QVERIFY(m_host->page()->messages().isEmpty());
}

void TestCcAppRPCMessageSender::testLog()
{
    QStringList log;
    // Passing true switches logging on, so each outgoing message is also emitted as debugLog text.
    const auto sender = std::make_shared<CcAppRPCMessageSender>(m_host->pageBrowser(), true);
    connect(sender.get(), &CcAppRPCMessageSender::debugLog, this, [&log](const QString& text) { log << text; });
    m_root->setMessageSender(sender);
    emit m_notifications->readyToShowChanged(true);
    // Compared without waiting, because the entry is expected during the push itself.
    QCOMPARE(log.size(), 1);
    // An entry opens with the arrow, the send time in Qt's date text form and a heading line; the
    // time varies, so only its shape is matched.
    const QRegularExpression entry(QStringLiteral("^<== \\[\\w{3} \\w{3} {1,2}\\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}\\] "
                                                  "JSON message from the program to the page:\n"));
    QVERIFY2(entry.match(log.at(0)).hasMatch(), qPrintable(log.at(0)));
    // After the first newline comes the message itself, which ends in its own newline, followed by
    // two more newlines.
    QCOMPARE(log.at(0).mid(log.at(0).indexOf(QLatin1Char('\n')) + 1), kReady + QStringLiteral("\n\n"));

    // With logging off no debugLog is emitted, so the count stays at the one entry from above.
    CcAppRPCMessageSender quiet(m_host->pageBrowser(), false);
    connect(&quiet, &CcAppRPCMessageSender::debugLog, this, [&log](const QString& text) { log << text; });
    std::vector<WBA::JsValue> arguments(1);
    arguments[0].SetString(L"{}");
    QVERIFY(quiet.send(arguments));
    QCOMPARE(log.size(), 1);
}

QTEST_GUILESS_MAIN(TestCcAppRPCMessageSender)
#include "TestCcAppRPCMessageSender.moc"
