// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/RecordingHostObject.h"
#include "ieview/RecordingPageObject.h"
#include "ieview/script/kesIeJsObjectFromWbaJsObject.h"
#include "ieview/script/kesWbaJsObjectFromIeJsObject.h"

namespace
{
constexpr LCID kLocaleSystemDefault = 0x0800;

WBA::JsVariant plain(const WBA::JsValue& value)
{
    WBA::JsVariant variant;
    variant.SetValue(value);
    return variant;
}

WBA::JsVariant intArgument(std::int32_t number)
{
    WBA::JsValue value;
    value.SetInt(number);
    return plain(value);
}

WBA::JsVariant textArgument(const std::wstring& text)
{
    WBA::JsValue value;
    value.SetString(text);
    return plain(value);
}

QString textOf(const VARIANT& value)
{
    return value.vt == VT_BSTR ? QString::fromUtf16(value.bstrVal, int(SysStringLen(value.bstrVal))) : QString();
}

/** The page object with the members f (1), p (2) and o (3), and the host's view of it. */
struct Page
{
    Page()
        : recorder(RecordingPageObject::create(nullptr))
    {
        recorder->ids = {{u"f", 1}, {u"p", 2}, {u"o", 3}};
        object = std::make_unique<kesWbaJsObjectFromIeJsObject>(recorder);
    }
    ~Page()
    {
        object.reset();
        recorder->Release();
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void answer(VARTYPE type, LONG number)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = type;
        value.lVal = number;
        recorder->setResult(value);
    }

    RecordingPageObject* recorder;
    std::unique_ptr<kesWbaJsObjectFromIeJsObject> object;
};
} // namespace

Q_DECLARE_METATYPE(WBA::JsVariant)

class TestkesWbaJsObjectFromIeJsObject : public QObject
{
    Q_OBJECT

private slots:
    void testCallByNameReversesArguments();
    void testEmptyNameCallsTheObjectItself();
    void testCallFailures_data();
    void testCallFailures();
    void testArgumentsContributeTheirValue();
    void testObjectResultIsAPageObject();
    void testGetProperty();
    void testGetPropertyFailures_data();
    void testGetPropertyFailures();
    void testSetProperty_data();
    void testSetProperty();
    void testNoMembersContextOrException();
    void testKeepsOneReferenceWhileAlive();
    void testThroughExposedHostObject();
};

// Calling by name looks up the name once, at the system default locale, then invokes dispatch id 1
// as a method with locale 0 and no named arguments. The arguments arrive in reverse, as IDispatch
// expects: the call (1, "x") is recorded as ["x", 1].
void TestkesWbaJsObjectFromIeJsObject::testCallByNameReversesArguments()
{
    Page page;
    // The page answers VT_I4 12, and this must come back as a plain Int value of 12.
    page.answer(VT_I4, 12);
    WBA::JsVariant result;
    QVERIFY(page.object->CallFunction(L"f", {intArgument(1), textArgument(L"x")}, result));
    QCOMPARE(page.recorder->lookups, std::vector<std::u16string> {u"f"});
    QCOMPARE(page.recorder->lookupLocales, std::vector<LCID> {kLocaleSystemDefault});
    QCOMPARE(page.recorder->invocations.size(), std::size_t(1));
    const RecordingPageObject::Invocation& call = page.recorder->invocations[0];
    QCOMPARE(call.member, 1);
    QCOMPARE(call.locale, LCID(0));
    QCOMPARE(call.flags, WORD(DISPATCH_METHOD));
    QVERIFY(call.namedArguments.empty());
    QCOMPARE(call.arguments.size(), std::size_t(2));
    QCOMPARE(textOf(call.arguments[0]), QString("x"));
    QCOMPARE(call.arguments[1].vt, VARTYPE(VT_I4));
    QCOMPARE(call.arguments[1].lVal, 1);
    QCOMPARE(result.kind, WBA::JsVariantKind::Value);
    QCOMPARE(result.value.type, WBA::JsValueType::Int);
    QCOMPARE(result.value.value.intValue, 12);
}

// An empty name skips the name lookup and invokes DISPID_VALUE on the page object itself. The
// recorder's result was never set with answer, so the result comes back with type Empty.
void TestkesWbaJsObjectFromIeJsObject::testEmptyNameCallsTheObjectItself()
{
    Page page;
    WBA::JsVariant result;
    QVERIFY(page.object->CallFunction(L"", {}, result));
    QVERIFY(page.recorder->lookups.empty());
    QCOMPARE(page.recorder->invocations.size(), std::size_t(1));
    QCOMPARE(page.recorder->invocations[0].member, DISPID_VALUE);
    QCOMPARE(result.value.type, WBA::JsValueType::Empty);
}

// Each row names the member, the status the page returns, the result type it hands back, the type
// of the second argument, and how many invocations to expect. Rejections made before Invoke record
// 0 invocations. These are the unknown name and the UInt, Date and Array arguments. Failures from
// the call or from its result record 1.
void TestkesWbaJsObjectFromIeJsObject::testCallFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<int>("resultType");
    QTest::addColumn<int>("argumentType");
    QTest::addColumn<int>("invocations");
    QTest::addRow("unknown name") << "missing" << S_OK << int(VT_EMPTY) << int(WBA::JsValueType::Int) << 0;
    QTest::addRow("page throws") << "f" << E_FAIL << int(VT_EMPTY) << int(WBA::JsValueType::Int) << 1;
    // The call succeeds, but a VT_NULL result has no JsValue form, so CallFunction still returns
    // false after the invocation.
    QTest::addRow("result without a form") << "f" << S_OK << int(VT_NULL) << int(WBA::JsValueType::Int) << 1;
    QTest::addRow("unsigned argument") << "f" << S_OK << int(VT_EMPTY) << int(WBA::JsValueType::UInt) << 0;
    QTest::addRow("date argument") << "f" << S_OK << int(VT_EMPTY) << int(WBA::JsValueType::Date) << 0;
    QTest::addRow("array argument") << "f" << S_OK << int(VT_EMPTY) << int(WBA::JsValueType::Array) << 0;
}

void TestkesWbaJsObjectFromIeJsObject::testCallFailures()
{
    QFETCH(QString, name);
    QFETCH(HRESULT, status);
    QFETCH(int, resultType);
    QFETCH(int, argumentType);
    QFETCH(int, invocations);
    Page page;
    page.recorder->status = status;
    page.answer(static_cast<VARTYPE>(resultType), 0);
    WBA::JsValue bad;
    // This builds the second argument. The default Int converts, so in those rows the failure must
    // come from the name, the status or the result.
    switch (static_cast<WBA::JsValueType>(argumentType)) {
    case WBA::JsValueType::UInt:
        bad.SetUInt(1);
        break;
    case WBA::JsValueType::Date:
        bad.SetDate(1);
        break;
    case WBA::JsValueType::Array: {
        std::vector<WBA::JsValue> elements(2);
        bad.SetArray(elements);
        break;
    }
    default:
        bad.SetInt(1);
        break;
    }
    WBA::JsVariant result;
    // A text before the bad argument has been converted already; it must not leak.
    QVERIFY(!page.object->CallFunction(name.toStdWString(), {textArgument(L"before"), plain(bad)}, result));
    // The invocation count shows whether the wrapper rejected the call before reaching the page or
    // after.
    QCOMPARE(int(page.recorder->invocations.size()), invocations);
}

// An object variant contributes its value field (3) rather than the host object. An array variant
// contributes its own value, which is left default and arrives as VT_EMPTY. Because of the
// reversal, arguments[0] is the array and arguments[1] is the object.
void TestkesWbaJsObjectFromIeJsObject::testArgumentsContributeTheirValue()
{
    Page page;
    WBA::JsVariant object;
    object.SetObject(std::make_shared<RecordingHostObject>());
    object.value.SetInt(3);
    WBA::JsVariant array;
    std::vector<WBA::JsVariant> items {intArgument(1)};
    array.SetArray(items);
    WBA::JsVariant result;
    QVERIFY(page.object->CallFunction(L"f", {object, array}, result));
    const RecordingPageObject::Invocation& call = page.recorder->invocations.at(0);
    QCOMPARE(call.arguments.size(), std::size_t(2));
    QCOMPARE(call.arguments[0].vt, VARTYPE(VT_EMPTY));
    QCOMPARE(call.arguments[1].vt, VARTYPE(VT_I4));
    QCOMPARE(call.arguments[1].lVal, 3);
}

// A VT_DISPATCH result becomes an Object variant that wraps the same IDispatch in a new
// kesWbaJsObjectFromIeJsObject.
void TestkesWbaJsObjectFromIeJsObject::testObjectResultIsAPageObject()
{
    Page page;
    RecordingPageObject* other = RecordingPageObject::create(nullptr);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DISPATCH;
    value.pdispVal = other;
    page.recorder->setResult(value);
    WBA::JsVariant result;
    QVERIFY(page.object->CallFunction(L"f", {}, result));
    QCOMPARE(result.kind, WBA::JsVariantKind::Object);
    auto* wrapped = dynamic_cast<kesWbaJsObjectFromIeJsObject*>(result.object.get());
    QVERIFY(wrapped);
    QCOMPARE(wrapped->dispatch(), static_cast<IDispatch*>(other));
    result.Reset();
    // Clearing the stored result and the wrapper must leave only the reference from create. That
    // proves the wrapper and the recorder each gave back what they took.
    page.recorder->setResult(VARIANT {});
    QCOMPARE(other->references(), ULONG(1));
    other->Release();
}

// A property read invokes dispatch id 2 with DISPATCH_PROPERTYGET and no arguments, and VT_BOOL
// maps to a Bool value. The name lookup uses the system default locale here too.
void TestkesWbaJsObjectFromIeJsObject::testGetProperty()
{
    Page page;
    page.answer(VT_BOOL, VARIANT_TRUE);
    WBA::JsVariant value;
    QVERIFY(page.object->GetProperty(L"p", value));
    QCOMPARE(value.value.type, WBA::JsValueType::Bool);
    QVERIFY(value.value.value.boolValue);
    const RecordingPageObject::Invocation& read = page.recorder->invocations.at(0);
    QCOMPARE(read.member, 2);
    QCOMPARE(read.flags, WORD(DISPATCH_PROPERTYGET));
    QVERIFY(read.arguments.empty());
    QCOMPARE(page.recorder->lookupLocales.at(0), kLocaleSystemDefault);
}

// Every row must fail. Unlike CallFunction, an empty name is still looked up by name instead of
// going to DISPID_VALUE. The VT_NULL and VT_I8 results are read but have no JsValue form.
void TestkesWbaJsObjectFromIeJsObject::testGetPropertyFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<int>("resultType");
    QTest::addRow("empty name is looked up") << "" << S_OK << int(VT_I4);
    QTest::addRow("unknown name") << "q" << S_OK << int(VT_I4);
    QTest::addRow("read fails") << "p" << DISP_E_MEMBERNOTFOUND << int(VT_I4);
    QTest::addRow("null value") << "p" << S_OK << int(VT_NULL);
    QTest::addRow("64-bit value") << "p" << S_OK << int(VT_I8);
}

void TestkesWbaJsObjectFromIeJsObject::testGetPropertyFailures()
{
    QFETCH(QString, name);
    QFETCH(HRESULT, status);
    QFETCH(int, resultType);
    Page page;
    page.recorder->status = status;
    page.answer(static_cast<VARTYPE>(resultType), 1);
    WBA::JsVariant value;
    QVERIFY(!page.object->GetProperty(name.toStdWString(), value));
    // Each row makes exactly one lookup, whether it fails at the name, the read or the conversion.
    QCOMPARE(page.recorder->lookups.size(), std::size_t(1));
}

// The columns are the value to write, the page's status, the expected return, and the VARTYPE
// written. A written value of -1 marks a value rejected before Invoke: UInt, a host object that
// does not wrap a page object, a null object, and an array.
void TestkesWbaJsObjectFromIeJsObject::testSetProperty_data()
{
    QTest::addColumn<WBA::JsVariant>("value");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("written");
    QTest::addRow("number") << intArgument(5) << S_OK << true << int(VT_I4);
    QTest::addRow("text") << textArgument(L"t") << S_OK << true << int(VT_BSTR);
    QTest::addRow("page refuses") << intArgument(5) << E_FAIL << false << int(VT_I4);
    WBA::JsValue unsignedValue;
    unsignedValue.SetUInt(5);
    QTest::addRow("unsigned") << plain(unsignedValue) << S_OK << false << -1;
    WBA::JsVariant hostObject;
    hostObject.SetObject(std::make_shared<RecordingHostObject>());
    QTest::addRow("host object") << hostObject << S_OK << false << -1;
    WBA::JsVariant missing;
    missing.SetObject(nullptr);
    QTest::addRow("no object") << missing << S_OK << false << -1;
    WBA::JsVariant array;
    std::vector<WBA::JsVariant> items(1);
    array.SetArray(items);
    QTest::addRow("array") << array << S_OK << false << -1;
}

void TestkesWbaJsObjectFromIeJsObject::testSetProperty()
{
    QFETCH(WBA::JsVariant, value);
    QFETCH(HRESULT, status);
    QFETCH(bool, answer);
    QFETCH(int, written);
    Page page;
    page.recorder->status = status;
    QCOMPARE(page.object->SetProperty(L"p", value), answer);
    // When the value has no IDispatch form, the page must not be invoked at all.
    if (written < 0) {
        QVERIFY(page.recorder->invocations.empty());
        return;
    }
    // A property put on dispatch id 2 carries the single value with DISPID_PROPERTYPUT as its
    // named argument, following the IDispatch convention for puts.
    const RecordingPageObject::Invocation& write = page.recorder->invocations.at(0);
    QCOMPARE(write.member, 2);
    QCOMPARE(write.flags, WORD(DISPATCH_PROPERTYPUT));
    QCOMPARE(write.namedArguments, std::vector<DISPID> {DISPID_PROPERTYPUT});
    QCOMPARE(write.arguments.size(), std::size_t(1));
    QCOMPARE(int(write.arguments[0].vt), written);
}

// The wrapper reports no members, no context and no last exception, even for a page object that
// has named members.
void TestkesWbaJsObjectFromIeJsObject::testNoMembersContextOrException()
{
    Page page;
    std::map<std::wstring, WBA::JsMemberKind> members;
    page.object->GetMembers(members);
    QVERIFY(members.empty());
    QVERIFY(!page.object->GetContext());
    QVERIFY(!page.object->GetLastException());
}

void TestkesWbaJsObjectFromIeJsObject::testKeepsOneReferenceWhileAlive()
{
    // A page object handed back to its page goes as the same IDispatch, with a reference of its own.
    RecordingPageObject* recorder = RecordingPageObject::create(nullptr);
    recorder->ids = {{u"p", 2}};
    {
        // The wrapper takes its own reference on construction: one from create plus one from the
        // wrapper gives 2.
        auto object = std::make_shared<kesWbaJsObjectFromIeJsObject>(recorder);
        QCOMPARE(recorder->references(), ULONG(2));
        WBA::JsVariant self;
        self.SetObject(object);
        // Writing the wrapper into one of its own properties passes the recorder itself as
        // VT_DISPATCH, not a new host-side wrapper.
        QVERIFY(object->SetProperty(L"p", self));
        QCOMPARE(recorder->invocations.at(0).arguments.at(0).vt, VARTYPE(VT_DISPATCH));
        QCOMPARE(recorder->invocations.at(0).arguments.at(0).pdispVal, static_cast<IDispatch*>(recorder));
    }
    // The recorded arguments keep the reference that went out with the VT_DISPATCH value. Clearing
    // them gives it back, so the count can return to the single reference from create.
    for (RecordingPageObject::Invocation& invocation : recorder->invocations) {
        for (VARIANT& argument : invocation.arguments) {
            VariantClear(&argument);
        }
    }
    QCOMPARE(recorder->references(), ULONG(1));
    recorder->Release();
}

void TestkesWbaJsObjectFromIeJsObject::testThroughExposedHostObject()
{
    // Both directions together: the host calls a host object that it reached as a page object,
    // so the arguments are reversed twice and must arrive in their first order.
    auto host = std::make_shared<RecordingHostObject>();
    // The host exposes f as a function and p as a property. Every call on f answers the text
    // "done".
    host->members = {{L"f", WBA::JsMemberKind::Function}, {L"p", WBA::JsMemberKind::Property}};
    host->answer = textArgument(L"done");
    // wrap gives the host object an IDispatch face, and the page wrapper below reads it back as if
    // it were a page object.
    IDispatch* exposed = kesIeJsObjectFromWbaJsObject::wrap(host);
    {
        kesWbaJsObjectFromIeJsObject page(exposed);
        WBA::JsVariant result;
        QVERIFY(page.CallFunction(L"f", {intArgument(1), textArgument(L"x"), intArgument(3)}, result));
        QCOMPARE(result.value.stringValue, std::wstring(L"done"));
        QVERIFY(page.SetProperty(L"p", intArgument(8)));
        // An empty name does not reach the host, so only the call to f and the set of p are
        // recorded.
        QVERIFY(!page.CallFunction(L"", {}, result));
    }
    // The wrapper's scope has ended, so this Release drops the last reference held by the test.
    exposed->Release();
    QCOMPARE(host->calls.size(), std::size_t(2));
    const std::vector<WBA::JsVariant>& arguments = host->calls[0].arguments;
    QCOMPARE(arguments.size(), std::size_t(3));
    // Reversed once on the way out and once on the way back in, the arguments reach the host in
    // their original order 1, "x", 3.
    QCOMPARE(arguments[0].value.value.intValue, 1);
    QCOMPARE(arguments[1].value.stringValue, std::wstring(L"x"));
    QCOMPARE(arguments[2].value.value.intValue, 3);
    QCOMPARE(host->calls[1].operation, std::wstring(L"set"));
    QCOMPARE(host->calls[1].arguments.at(0).value.value.intValue, 8);
}

QTEST_APPLESS_MAIN(TestkesWbaJsObjectFromIeJsObject)
#include "TestkesWbaJsObjectFromIeJsObject.moc"
