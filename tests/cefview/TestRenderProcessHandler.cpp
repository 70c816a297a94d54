// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QApplication>
#include <QTest>
#include <QWebFrame>
#include <QWebView>

#include "cefview/CefviewModule.h"
#include "cefview/PageWindow.h"
#include "cefview/RecordingHostClient.h"
#include "support/TestHttpServer.h"
#include "support/wba/FakeHostApp.h"
#include "wba/Browser.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/JScript.h"
#include "wba/JsContext.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsObject.h"
#include "wba/JsVariant.h"

// Lets WBA::JsValueType be used as a QTest data column type.
Q_DECLARE_METATYPE(WBA::JsValueType)

namespace
{

// The page the bridge tests run against. DesktopAPI.onMessage records every argument it gets in
// calls and answers "got " plus that argument. The four functions cover a number result, an object
// result, a thrown error and a count of the arguments that arrived.
const QByteArray kBridgePage = R"(<html><body><script>
var DesktopAPI = { calls: [], onMessage: function (s) { DesktopAPI.calls.push(s); return 'got ' + s; } };
function answer() { return 42; }
function anObject() { return { a: 1 }; }
function thrower() { throw new Error('bad'); }
function countArgs() { return arguments.length; }
</script></body></html>)";

/** The host's "external" object: two functions and one property, with what the page gave it. */
class HostObject : public WBA::JsObject
{
public:
    // Lists the names the bridge exposes on the page's external object, together with whether each
    // one is called or read and assigned.
    void GetMembers(std::map<std::wstring, WBA::JsMemberKind>& members) override
    {
        members[L"notify"] = WBA::JsMemberKind::Function;
        members[L"echo"] = WBA::JsMemberKind::Function;
        members[L"state"] = WBA::JsMemberKind::Property;
    }
    // Records every argument list, even for names it rejects. echo hands back its first argument
    // unchanged, so a page object can make a round trip. notify answers "noted". Any other name,
    // or echo called with no arguments, returns false.
    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override
    {
        lastArguments = arguments;
        if (name == L"echo" && !arguments.empty()) {
            result = arguments.front();
            return true;
        }
        if (name == L"notify") {
            WBA::JsValue noted;
            noted.SetString(L"noted");
            result.SetValue(noted);
            return true;
        }
        return false;
    }
    // Only "state" is readable, and it always reads as the string "on".
    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override
    {
        if (name != L"state") {
            return false;
        }
        WBA::JsValue state;
        state.SetString(L"on");
        value.SetValue(state);
        return true;
    }
    // Only "state" accepts assignment. The assigned variant is kept in lastSet so a test can
    // inspect a page object that was handed to the host.
    bool SetProperty(const std::wstring& name, const WBA::JsVariant& value) override
    {
        if (name != L"state") {
            return false;
        }
        lastSet = value;
        return true;
    }
    // The host object belongs to no script context and never reports an exception.
    WBA::JsContext* GetContext() override
    {
        return nullptr;
    }
    std::shared_ptr<WBA::JsException> GetLastException() override
    {
        return nullptr;
    }

    std::vector<WBA::JsVariant> lastArguments;
    WBA::JsVariant lastSet;
};

/** Counts the outcomes of a page-function call. */
class ResultCallback : public WBA::JsFunctionCallback
{
public:
    // Counts every call so a test can check that exactly one result arrived. It keeps the last
    // outcome and value.
    void OnResult(const std::wstring&, const std::wstring&, bool ok, const WBA::JsValue& value, const void*) override
    {
        ++results;
        success = ok;
        result = value;
    }

    int results = 0;
    bool success = false;
    WBA::JsValue result;
};

WBA::JsValue text(const std::wstring& value)
{
    WBA::JsValue result;
    result.SetString(value);
    return result;
}

} // namespace

/**
 * The script bridge between host and page through cefview: page functions called by path, the
 * host's "external" object, page objects handed to the host and back, and page contexts that end.
 */
class TestRenderProcessHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testExecuteJsFunction_data();
    void testExecuteJsFunction();
    void testCallWithoutCallbackRunsOnce();
    void testArrayArgumentMakesNoCall();
    void testStringsArriveUnchanged();
    void testExternalFunctionGetsVariants();
    void testExternalPropertyReadAndAssigned();
    void testPageObjectGoesBackAsItself();
    void testReleasedContextRefusesEnter();

private:
    // Returns null when the frame has no script object or when ExecuteJsFunction refuses the call.
    // Otherwise it returns the callback, whose result arrives later.
    std::shared_ptr<ResultCallback> run(
        const std::wstring& path, const std::wstring& name, const std::vector<WBA::JsValue>& arguments);
    QVariant evaluate(const QString& script);

    WBA::Entry* m_entry = nullptr;
    // Guards Shutdown in cleanupTestCase, so a failed Initialize is not followed by a shutdown.
    bool m_initialized = false;
    TestHttpServer m_server;
    std::shared_ptr<FakeHostApp> m_app = std::make_shared<FakeHostApp>();
    // A member, so tests can read what the page passed to it after a call returns.
    std::shared_ptr<HostObject> m_external = std::make_shared<HostObject>();
    std::shared_ptr<RecordingHostClient> m_client;
    QWebView* m_view = nullptr;
    PageWindow m_page;
};

void TestRenderProcessHandler::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setPage(QStringLiteral("/bridge"), kBridgePage);
    m_server.setPage(QStringLiteral("/other"), "<html><body>other</body></html>");
    m_entry = CefviewModule::entry();
    QVERIFY(m_entry);
    // Attached before m_app is handed to Initialize.
    m_app->externalObject = m_external;
    m_initialized = m_entry->Initialize(m_entry->CreateMainArgs(nullptr), m_entry->CreateSettings(), m_app);
    QVERIFY(m_initialized);
    m_client = std::make_shared<RecordingHostClient>();
    // Loads the bridge page. Every later browsers.front() call relies on this browser having been
    // recorded by the client.
    QVERIFY(m_page.open(*m_entry, m_client, m_server.url(QStringLiteral("/bridge"))));
    m_view = m_page.view();
}

void TestRenderProcessHandler::cleanupTestCase()
{
    // Drops the page object held in lastSet before the engine shuts down.
    m_external->lastSet.Reset();
    if (m_initialized) {
        m_entry->Shutdown();
    }
}

std::shared_ptr<ResultCallback> TestRenderProcessHandler::run(
    const std::wstring& path, const std::wstring& name, const std::vector<WBA::JsValue>& arguments)
{
    auto callback = std::make_shared<ResultCallback>();
    // Uses the main frame of the first browser, which is the bridge page opened in initTestCase.
    const auto script = m_client->browsers.front()->GetMainFrame()->GetJScript();
    if (!script || !script->ExecuteJsFunction(path, name, &arguments, callback, nullptr)) {
        return nullptr;
    }
    return callback;
}

// Runs script straight in the view's frame, outside the bridge. The tests use it to set up and
// read page state.
QVariant TestRenderProcessHandler::evaluate(const QString& script)
{
    return m_view->page()->mainFrame()->evaluateJavaScript(script);
}

void TestRenderProcessHandler::testExecuteJsFunction_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("success");
    QTest::addColumn<WBA::JsValueType>("type");
    QTest::addColumn<QVariant>("value");
    // Every row passes the same arguments: "first", a date, then "last". The onMessage row expects
    // "got first", which shows that only the argument before the date arrives.
    QTest::addRow("function on an object path")
        << "DesktopAPI"
        << "onMessage" << true << WBA::JsValueType::String << QVariant(QStringLiteral("got first"));
    // JavaScript numbers come back as Double, so 42 arrives as 42.0.
    QTest::addRow("whole number as double") << ""
                                            << "answer" << true << WBA::JsValueType::Double << QVariant(42.0);
    // An object result counts as success but carries no value, so the type is Empty.
    QTest::addRow("object gives no value") << ""
                                           << "anObject" << true << WBA::JsValueType::Empty << QVariant();
    // A path that does not resolve, a missing function and a thrown error all answer with failure
    // and an Empty value.
    QTest::addRow("missing path") << "Missing.Deeper"
                                  << "onMessage" << false << WBA::JsValueType::Empty << QVariant();
    QTest::addRow("missing function") << "DesktopAPI"
                                      << "nothing" << false << WBA::JsValueType::Empty << QVariant();
    QTest::addRow("function throws") << ""
                                     << "thrower" << false << WBA::JsValueType::Empty << QVariant();
    // countArgs sees 1 argument: the date is dropped, and so is "last" after it, leaving only
    // "first".
    QTest::addRow("date drops itself and the rest") << ""
                                                    << "countArgs" << true << WBA::JsValueType::Double << QVariant(1.0);
}

void TestRenderProcessHandler::testExecuteJsFunction()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(bool, success);
    QFETCH(WBA::JsValueType, type);
    QFETCH(QVariant, value);
    WBA::JsValue date;
    date.SetDate(1700000000);
    const auto callback = run(path.toStdWString(), name.toStdWString(), {text(L"first"), date, text(L"last")});
    QVERIFY(callback);
    // Waits for the asynchronous answer, then checks that no second answer came.
    QVERIFY(QTest::qWaitFor([&]() { return callback->results > 0; }));
    QCOMPARE(callback->results, 1);
    QCOMPARE(callback->success, success);
    QCOMPARE(callback->result.type, type);
    if (type == WBA::JsValueType::String) {
        QCOMPARE(QString::fromStdWString(callback->result.stringValue), value.toString());
    } else if (type == WBA::JsValueType::Double) {
        QCOMPARE(callback->result.value.doubleValue, value.toDouble());
    }
}

void TestRenderProcessHandler::testCallWithoutCallbackRunsOnce()
{
    // Clears the page's record so that only this test's call is counted.
    evaluate(QStringLiteral("DesktopAPI.calls = []"));
    const std::vector<WBA::JsValue> arguments {text(L"once")};
    // A null callback must still run the call, even though no answer will come back.
    QVERIFY(m_client->browsers.front()->GetMainFrame()->GetJScript()->ExecuteJsFunction(
        L"DesktopAPI", L"onMessage", &arguments, nullptr, nullptr));
    // Calls are run in order: once the next one has answered, the first has run.
    const auto after = run(L"", L"answer", {});
    QVERIFY(QTest::qWaitFor([&]() { return after->results > 0; }));
    QCOMPARE(evaluate(QStringLiteral("DesktopAPI.calls.join('|')")).toString(), QStringLiteral("once"));
}

void TestRenderProcessHandler::testArrayArgumentMakesNoCall()
{
    evaluate(QStringLiteral("DesktopAPI.calls = []"));
    std::vector<WBA::JsValue> elements {text(L"a")};
    WBA::JsValue array;
    array.SetArray(elements);
    // A top-level array argument is accepted, since run returns a callback, yet no call is made
    // and no answer ever comes.
    const auto refused = run(L"DesktopAPI", L"onMessage", {array});
    QVERIFY(refused);
    // Calls run in order, so once this later call has answered, the refused one would have
    // answered by now if it were going to.
    const auto after = run(L"", L"answer", {});
    QVERIFY(QTest::qWaitFor([&]() { return after->results > 0; }));
    QCOMPARE(refused->results, 0);
    QCOMPARE(evaluate(QStringLiteral("DesktopAPI.calls.length")).toInt(), 0);
}

void TestRenderProcessHandler::testStringsArriveUnchanged()
{
    // The string holds line and paragraph separators, quotes, a backslash, a newline and a closing
    // script tag. All of these have meaning in script source, and the test expects them to pass
    // through unchanged in both directions.
    const std::wstring tricky = L"line\u2028para\u2029 \"quoted\" 'single' back\\slash\nnew </script>";
    evaluate(QStringLiteral("DesktopAPI.calls = []"));
    const auto callback = run(L"DesktopAPI", L"onMessage", {text(tricky)});
    QVERIFY(QTest::qWaitFor([&]() { return callback->results > 0; }));
    QVERIFY(callback->success);
    QCOMPARE(callback->result.stringValue, L"got " + tricky);
    QCOMPARE(evaluate(QStringLiteral("DesktopAPI.calls[0]")).toString(), QString::fromStdWString(tricky));
}

void TestRenderProcessHandler::testExternalFunctionGetsVariants()
{
    // Confirms that notify is exposed on the page as a function before it is called.
    QCOMPARE(evaluate(QStringLiteral("typeof external.notify")).toString(), QStringLiteral("function"));
    // Calls notify with a string, a number, a bool, null and an array. It returns "noted", and
    // CallFunction records the variants.
    QCOMPARE(
        evaluate(QStringLiteral("external.notify('x', 2, true, null, [1, 'y'])")).toString(), QStringLiteral("noted"));
    const std::vector<WBA::JsVariant>& arguments = m_external->lastArguments;
    QCOMPARE(arguments.size(), std::size_t(5));
    QCOMPARE(arguments[0].value.stringValue, std::wstring(L"x"));
    // Page numbers arrive as Double even when whole, and null arrives as an Empty value.
    QCOMPARE(arguments[1].value.type, WBA::JsValueType::Double);
    QCOMPARE(arguments[2].value.type, WBA::JsValueType::Bool);
    QCOMPARE(arguments[3].value.type, WBA::JsValueType::Empty);
    // Arrays arrive as an Array-kind variant whose elements are variants too, so element 1 still
    // holds "y".
    QCOMPARE(arguments[4].kind, WBA::JsVariantKind::Array);
    QCOMPARE(arguments[4].array.size(), std::size_t(2));
    QCOMPARE(arguments[4].array[1].value.stringValue, std::wstring(L"y"));
}

void TestRenderProcessHandler::testExternalPropertyReadAndAssigned()
{
    QCOMPARE(evaluate(QStringLiteral("external.state")).toString(), QStringLiteral("on"));
    // Assigns a page object that has a number and a function. SetProperty keeps it as an
    // Object-kind variant.
    evaluate(QStringLiteral("external.state = { k: 7, f: function (a) { return a + 1; } }"));
    QCOMPARE(m_external->lastSet.kind, WBA::JsVariantKind::Object);
    const std::shared_ptr<WBA::JsObject> object = m_external->lastSet.object;
    QVERIFY(object);
    // A page object is used inside its own context. Enter comes before GetProperty and
    // CallFunction, and Exit comes after them.
    WBA::JsContext* context = object->GetContext();
    QVERIFY(context);
    QVERIFY(context->Enter());
    WBA::JsVariant k;
    QVERIFY(object->GetProperty(L"k", k));
    WBA::JsVariant result;
    WBA::JsValue one;
    one.SetInt(1);
    WBA::JsVariant argument;
    argument.SetValue(one);
    QVERIFY(object->CallFunction(L"f", {argument}, result));
    // A name that is not on the page object makes CallFunction return false.
    QVERIFY(!object->CallFunction(L"missing", {}, result));
    QVERIFY(context->Exit());
    // The page's 7 reads back as a Double, and f(1) returns 1 + 1, which is 2.
    QCOMPARE(k.value.value.doubleValue, 7.0);
    QCOMPARE(result.value.value.doubleValue, 2.0);
}

void TestRenderProcessHandler::testPageObjectGoesBackAsItself()
{
    // echo returns its argument to the page. Strict equality with o means the page gets its own
    // object back, not a copy.
    QVERIFY(evaluate(QStringLiteral("var o = { k: 7 }; external.echo(o) === o")).toBool());
    // An array round trip keeps its elements: [1, 2] comes back with length 2.
    QCOMPARE(evaluate(QStringLiteral("external.echo([1, 2]).length")).toInt(), 2);
}

void TestRenderProcessHandler::testReleasedContextRefusesEnter()
{
    // The object comes from the bridge page. Its context can be entered and exited while that page
    // is loaded.
    evaluate(QStringLiteral("external.state = { k: 1 }"));
    const std::shared_ptr<WBA::JsObject> object = m_external->lastSet.object;
    QVERIFY(object);
    QVERIFY(object->GetContext()->Enter());
    QVERIFY(object->GetContext()->Exit());
    // Clears old events, so that waitFor matches only this navigation's completion.
    m_client->events.clear();
    m_client->browsers.front()->GetMainFrame()->LoadUrl(
        m_server.url(QStringLiteral("/other")).toString().toStdWString());
    QVERIFY(m_client->waitFor(QStringLiteral("end 200")));
    // After the frame has moved to /other, the old page's context refuses to be entered.
    QVERIFY(!object->GetContext()->Enter());
    // The new page has its own external object.
    QCOMPARE(evaluate(QStringLiteral("typeof external.echo")).toString(), QStringLiteral("function"));
}

QTEST_MAIN(TestRenderProcessHandler)
#include "TestRenderProcessHandler.moc"
