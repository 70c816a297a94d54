// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QTest>

#include "cefview/JScriptImpl.h"
#include "cefview/JsFunctionCallbackRegistry.h"
#include "cefview/JsFunctionExecutor.h"
#include "cefview/JsFunctionResultHandler.h"
#include "engine/CefBrowser.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefFrame.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsValue.h"

namespace
{

/** A browser that keeps the messages sent through it and answers sends as the test sets. */
class RecordingBrowser : public CefBrowser
{
public:
    CefRefPtr<CefBrowserHost> GetHost() override
    {
        return nullptr;
    }
    int GetIdentifier() override
    {
        return 1;
    }
    bool IsSame(CefRefPtr<CefBrowser> that) override
    {
        return that.get() == this;
    }
    bool IsPopup() override
    {
        return false;
    }
    CefRefPtr<CefFrame> GetMainFrame() override
    {
        return nullptr;
    }
    CefRefPtr<CefFrame> GetFrame(std::int64_t) override
    {
        return nullptr;
    }
    bool CanGoBack() override
    {
        return false;
    }
    bool CanGoForward() override
    {
        return false;
    }
    void StopLoad() override
    {
    }
    // Records each target and message in order and returns sendSucceeds, so a test can make sends
    // fail.
    bool SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message) override
    {
        targets.push_back(target);
        messages.push_back(message);
        return sendSucceeds;
    }

    bool sendSucceeds = true;
    std::vector<CefProcessId> targets;
    std::vector<CefRefPtr<CefProcessMessage>> messages;
};

/** A frame of the recording browser with a fixed identifier. */
class RecordingFrame : public CefFrame
{
public:
    // Keeps the browser, so JScriptImpl reaches SendProcessMessage through GetBrowser.
    explicit RecordingFrame(CefRefPtr<CefBrowser> browser)
        : m_browser(std::move(browser))
    {
    }
    bool IsValid() override
    {
        return true;
    }
    void LoadURL(const CefString&) override
    {
    }
    void LoadRequest(CefRefPtr<CefRequest>) override
    {
    }
    CefString GetURL() override
    {
        return CefString();
    }
    CefString GetName() override
    {
        return CefString();
    }
    bool IsMain() override
    {
        return true;
    }
    // A negative value outside the 32-bit range; the call message must carry it as the text
    // "-9000000000".
    std::int64_t GetIdentifier() override
    {
        return -9000000000LL;
    }
    CefRefPtr<CefBrowser> GetBrowser() override
    {
        return m_browser;
    }
    CefRefPtr<CefV8Context> GetV8Context() override
    {
        return nullptr;
    }

private:
    CefRefPtr<CefBrowser> m_browser;
};

/** Counts its results and keeps the last. */
class CountingCallback : public WBA::JsFunctionCallback
{
public:
    // Counts every delivery, so a test can detect a result that arrives twice.
    void OnResult(const std::wstring& path, const std::wstring& name, bool ok, const WBA::JsValue& value,
        const void* token) override
    {
        ++results;
        objectPath = path;
        functionName = name;
        success = ok;
        result = value;
        userToken = token;
    }

    int results = 0;
    std::wstring objectPath;
    std::wstring functionName;
    bool success = false;
    WBA::JsValue result;
    const void* userToken = nullptr;
};

// Builds the result message the renderer side would send. It copies the call's arguments 1 to 4
// (object path, function name, callback token, user token) to positions 0 to 3, then adds success
// at 4 and the double 42 at 5.
CefRefPtr<CefProcessMessage> answerTo(const CefRefPtr<CefProcessMessage>& call, bool success)
{
    const CefRefPtr<CefListValue> request = call->GetArgumentList();
    CefRefPtr<CefProcessMessage> answer = CefProcessMessage::Create(WBA::JsFunctionExecutor::ResultMessage);
    CefRefPtr<CefListValue> list = answer->GetArgumentList();
    // Starts at 1 to skip argument 0, the frame identifier.
    for (std::size_t index = 0; index < 4; ++index) {
        list->SetString(index, request->GetString(index + 1));
    }
    list->SetBool(4, success);
    list->SetDouble(5, 42);
    return answer;
}

} // namespace

/**
 * Page-function calls on the browser side: the call message, the callback tokens and the answers
 * they find, and calls the renderer side cannot make.
 */
class TestJScriptImpl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testCallWithoutCallbackCarriesZeroToken();
    void testCallWithCallbackCarriesHexTokenAndStopsAtDate();
    void testAnswerReachesCallbackOnce();
    void testForgedOrMalformedTokensAreIgnored_data();
    void testForgedOrMalformedTokensAreIgnored();
    void testFailedSendForgetsCallback();
    void testExecutorNeedsAllFiveArguments();

private:
    CefRefPtr<RecordingBrowser> m_browser;
    std::shared_ptr<WBA::JScriptImpl> m_script;
};

// init runs before every test slot, so each test gets a new browser, and messages.front() is
// always that test's own call.
void TestJScriptImpl::init()
{
    m_browser = new RecordingBrowser();
    m_script = std::make_shared<WBA::JScriptImpl>(new RecordingFrame(m_browser));
}

void TestJScriptImpl::testCallWithoutCallbackCarriesZeroToken()
{
    // The callback registry is one instance for the whole process, so the tests compare its size
    // before and after a call instead of expecting zero.
    const std::size_t pending = WBA::JsFunctionCallbackRegistry::instance().size();
    WBA::JsValue text;
    text.SetString(L"hello");
    const std::vector<WBA::JsValue> arguments {text};
    QVERIFY(m_script->ExecuteJsFunction(L"DesktopAPI", L"onMessage", &arguments, nullptr, nullptr));
    QCOMPARE(m_browser->messages.size(), std::size_t(1));
    QCOMPARE(m_browser->targets.front(), PID_RENDERER);
    const CefRefPtr<CefProcessMessage> message = m_browser->messages.front();
    QCOMPARE(message->GetName(), std::wstring(L"ExecuteJsFunction"));
    const CefRefPtr<CefListValue> list = message->GetArgumentList();
    // Six entries: frame identifier, object path, function name, callback token, user token, then
    // the JS arguments.
    QCOMPARE(list->GetSize(), std::size_t(6));
    QCOMPARE(list->GetString(0), std::wstring(L"-9000000000"));
    QCOMPARE(list->GetString(1), std::wstring(L"DesktopAPI"));
    QCOMPARE(list->GetString(2), std::wstring(L"onMessage"));
    QCOMPARE(list->GetString(3), std::wstring(L"0000000000000000"));
    QCOMPARE(list->GetString(4), std::wstring(L"0000000000000000"));
    QCOMPARE(list->GetString(5), std::wstring(L"hello"));
    QCOMPARE(WBA::JsFunctionCallbackRegistry::instance().size(), pending);
}

void TestJScriptImpl::testCallWithCallbackCarriesHexTokenAndStopsAtDate()
{
    WBA::JsValue first;
    first.SetInt(7);
    WBA::JsValue date;
    // The date argument ends the list. The message stays at six entries and holds only the int 7;
    // neither the date nor the bool after it is sent.
    date.SetDate(1700000000);
    WBA::JsValue last;
    last.SetBool(true);
    const std::vector<WBA::JsValue> arguments {first, date, last};
    int userData = 0;
    QVERIFY(m_script->ExecuteJsFunction(L"", L"f", &arguments, std::make_shared<CountingCallback>(), &userData));
    const CefRefPtr<CefListValue> list = m_browser->messages.front()->GetArgumentList();
    QCOMPARE(list->GetSize(), std::size_t(6));
    const QString token = QString::fromStdWString(list->GetString(3));
    // The callback token is exactly sixteen uppercase hex digits and is not the all-zero token.
    QVERIFY2(QRegExp(QStringLiteral("[0-9A-F]{16}")).exactMatch(token), qPrintable(token));
    QVERIFY(token != QStringLiteral("0000000000000000"));
    // tokenOf turns the user token text back into the same address that was passed in.
    QCOMPARE(WBA::JScriptImpl::tokenOf(list->GetString(4)), static_cast<const void*>(&userData));
    QCOMPARE(list->GetInt(5), 7);
    // The answer never comes in this test; the callback must not stay behind.
    QVERIFY(WBA::JsFunctionCallbackRegistry::instance().take(list->GetString(3)));
}

void TestJScriptImpl::testAnswerReachesCallbackOnce()
{
    const auto callback = std::make_shared<CountingCallback>();
    int userData = 0;
    QVERIFY(m_script->ExecuteJsFunction(L"a.b", L"f", nullptr, callback, &userData));
    // The same answer is handled twice. The second handle call still returns true, but the
    // callback was already taken, so the count stays at 1.
    const CefRefPtr<CefProcessMessage> answer = answerTo(m_browser->messages.front(), true);
    QVERIFY(WBA::JsFunctionResultHandler::handle(answer));
    QVERIFY(WBA::JsFunctionResultHandler::handle(answer));
    QCOMPARE(callback->results, 1);
    QCOMPARE(callback->objectPath, std::wstring(L"a.b"));
    QCOMPARE(callback->functionName, std::wstring(L"f"));
    QVERIFY(callback->success);
    QCOMPARE(callback->result.type, WBA::JsValueType::Double);
    QCOMPARE(callback->result.value.doubleValue, 42.0);
    QCOMPARE(callback->userToken, static_cast<const void*>(&userData));
}

void TestJScriptImpl::testForgedOrMalformedTokensAreIgnored_data()
{
    QTest::addColumn<QString>("token");
    // Each row replaces the callback token of a real answer with a value that matches no
    // registered callback: an unknown token, text in the wrong format, or the all-zero token.
    QTest::addRow("unknown") << "00000000DEADBEEF";
    QTest::addRow("lower case") << "lowercase";
    QTest::addRow("too short") << "1";
    QTest::addRow("address-like text") << "0x7ffd12345678";
    QTest::addRow("none") << "0000000000000000";
}

void TestJScriptImpl::testForgedOrMalformedTokensAreIgnored()
{
    QFETCH(QString, token);
    const auto callback = std::make_shared<CountingCallback>();
    QVERIFY(m_script->ExecuteJsFunction(L"", L"f", nullptr, callback, nullptr));
    const CefRefPtr<CefProcessMessage> call = m_browser->messages.front();
    CefRefPtr<CefProcessMessage> forged = answerTo(call, true);
    // Position 2 of an answer holds the callback token.
    forged->GetArgumentList()->SetString(2, token.toStdWString());
    QVERIFY(WBA::JsFunctionResultHandler::handle(forged));
    QCOMPARE(callback->results, 0);
    // The real answer still finds its callback.
    QVERIFY(WBA::JsFunctionResultHandler::handle(answerTo(call, false)));
    QCOMPARE(callback->results, 1);
    QVERIFY(!callback->success);
    QCOMPARE(callback->result.type, WBA::JsValueType::Empty);
}

void TestJScriptImpl::testFailedSendForgetsCallback()
{
    const std::size_t pending = WBA::JsFunctionCallbackRegistry::instance().size();
    m_browser->sendSucceeds = false;
    // When the send fails, ExecuteJsFunction returns false and removes the callback it registered,
    // so the registry size is unchanged.
    QVERIFY(!m_script->ExecuteJsFunction(L"", L"f", nullptr, std::make_shared<CountingCallback>(), nullptr));
    QCOMPARE(WBA::JsFunctionCallbackRegistry::instance().size(), pending);
}

void TestJScriptImpl::testExecutorNeedsAllFiveArguments()
{
    // The first attempt has four arguments and is refused. The second has five, but
    // RecordingBrowser returns no frame for any identifier.
    CefRefPtr<CefProcessMessage> call = CefProcessMessage::Create(L"ExecuteJsFunction");
    const CefRefPtr<CefListValue> list = call->GetArgumentList();
    list->SetString(0, L"1");
    list->SetString(1, L"");
    list->SetString(2, L"f");
    list->SetString(3, L"0000000000000000");
    QVERIFY(!WBA::JsFunctionExecutor::execute(m_browser, call));
    list->SetString(4, L"0000000000000000");
    // Five arguments, but the browser has no such frame: still no answer.
    QVERIFY(!WBA::JsFunctionExecutor::execute(m_browser, call));
    // Neither attempt sent anything through the browser.
    QVERIFY(m_browser->messages.empty());
}

// No application object is created, because every step in these tests runs synchronously on the
// test thread.
QTEST_APPLESS_MAIN(TestJScriptImpl)
#include "TestJScriptImpl.moc"
