// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "ieview/RecordingHostObject.h"
#include "ieview/RecordingPageObject.h"
#include "ieview/script/kesIeJsObjectFromWbaJsObject.h"
#include "ieview/script/kesWbaJsObjectFromIeJsObject.h"

namespace
{
using Kind = WBA::JsMemberKind;

/** A VARIANT that clears itself, so that every test ends without a leaked text or reference. */
struct Value
{
    // VariantInit marks the VARIANT as VT_EMPTY, so the destructor's VariantClear is valid even
    // when a test never fills it.
    Value()
    {
        VariantInit(&v);
    }
    ~Value()
    {
        VariantClear(&v);
    }
    // The destination is initialised first because VariantCopy clears it before copying. The copy
    // gets its own BSTR and AddRefs any interface pointer, so both Values can clear independently.
    Value(const Value& other)
    {
        VariantInit(&v);
        VariantCopy(&v, &other.v);
    }
    // VariantCopy clears the old contents of v before copying, so assigning over a held text or
    // reference does not leak it.
    Value& operator=(const Value& other)
    {
        VariantCopy(&v, &other.v);
        return *this;
    }
    VARIANT v;
};

Value int32(LONG number)
{
    Value value;
    value.v.vt = VT_I4;
    value.v.lVal = number;
    return value;
}

// The BSTR belongs to the returned Value and is freed by its VariantClear.
Value text(const char16_t* characters)
{
    Value value;
    value.v.vt = VT_BSTR;
    value.v.bstrVal = SysAllocString(characters);
    return value;
}

// Wraps a scalar JsValue as a JsVariant, the shape the recording host returns as its answer.
WBA::JsVariant plain(const WBA::JsValue& value)
{
    WBA::JsVariant variant;
    variant.SetValue(value);
    return variant;
}

WBA::JsValue intValue(std::int32_t number)
{
    WBA::JsValue value;
    value.SetInt(number);
    return value;
}

/** The host object wrapped as the page sees it; releases the wrapper when it goes. */
struct Exposed
{
    // The member list is filled before wrap is called because the wrapper only sees members
    // present at that moment (see testMembersAddedLaterAreNotSeen).
    explicit Exposed(std::map<std::wstring, Kind> members)
        : host(std::make_shared<RecordingHostObject>())
    {
        host->members = std::move(members);
        dispatch = kesIeJsObjectFromWbaJsObject::wrap(host);
    }
    // Gives back the one reference that wrap handed out. The pointer is null if wrap returned
    // nothing.
    ~Exposed()
    {
        if (dispatch) {
            dispatch->Release();
        }
    }
    // Copying is deleted because two copies would both release the single reference held in
    // dispatch.
    Exposed(const Exposed&) = delete;
    Exposed& operator=(const Exposed&) = delete;

    // Looks up a single name. A failed lookup maps to DISPID_UNKNOWN, which the tests can pass
    // straight to invoke as an id the wrapper must refuse.
    DISPID idOf(const char16_t* name)
    {
        OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
        DISPID id = 0;
        return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id)) ? id : DISPID_UNKNOWN;
    }

    /** Invokes with arguments given in the parameters' array order (the last script argument first). */
    HRESULT invoke(DISPID id, WORD flags, std::vector<Value> arguments, VARIANT* result)
    {
        // The raw VARIANTs are shallow copies. The BSTRs and interfaces they point to stay owned
        // by arguments, which outlives the Invoke call because it is this function's parameter.
        std::vector<VARIANT> raw;
        for (const Value& argument : arguments) {
            raw.push_back(argument.v);
        }
        // Only positional arguments are passed; there are no named-argument ids and the named
        // count is 0.
        DISPPARAMS params {raw.empty() ? nullptr : raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
        return dispatch->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
    }

    // Shared so the test can keep reading the recorded calls and change answer or verdict after
    // wrapping.
    std::shared_ptr<RecordingHostObject> host;
    IDispatch* dispatch = nullptr;
};
} // namespace

// Registers JsVariant as a metatype so it can be a QTest data column in testResultConversion_data.
Q_DECLARE_METATYPE(WBA::JsVariant)

class TestkesIeJsObjectFromWbaJsObject : public QObject
{
    Q_OBJECT

private slots:
    void testNullObjectGivesNoWrapper();
    void testIdsInCodeUnitOrder();
    void testIdsOfNames_data();
    void testIdsOfNames();
    void testNoTypeInformation();
    void testMembersAddedLaterAreNotSeen();
    void testArgumentsInScriptOrder();
    void testInvokeFlags_data();
    void testInvokeFlags();
    void testArgumentConversion_data();
    void testArgumentConversion();
    void testResultConversion_data();
    void testResultConversion();
    void testReturnedHostObjectIsCallable();
    void testHostRefusal_data();
    void testHostRefusal();
    void testKeepsHostObjectUntilReleased();
};

void TestkesIeJsObjectFromWbaJsObject::testNullObjectGivesNoWrapper()
{
    QVERIFY(!kesIeJsObjectFromWbaJsObject::wrap(nullptr));
}

// Ids are numbered from 1 in UTF-16 code-unit order of the names. 'Z' (0x5A) sorts before 'a'
// (0x61) and 'b', giving Z=1, a=2, b=3 regardless of the order the members were listed in.
void TestkesIeJsObjectFromWbaJsObject::testIdsInCodeUnitOrder()
{
    Exposed exposed({{L"b", Kind::Function}, {L"a", Kind::Property}, {L"Z", Kind::Function}});
    QCOMPARE(exposed.idOf(u"Z"), 1);
    QCOMPARE(exposed.idOf(u"a"), 2);
    QCOMPARE(exposed.idOf(u"b"), 3);
}

void TestkesIeJsObjectFromWbaJsObject::testIdsOfNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("count");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<DISPID>("id");
    // With members a and b, "a" gets id 1. Lookup is case sensitive, so "A" is unknown. Asking for
    // two names at once is refused with E_INVALIDARG and leaves ids[0] at 0.
    QTest::addRow("known name") << "a" << 1u << S_OK << 1;
    QTest::addRow("other case") << "A" << 1u << DISP_E_UNKNOWNNAME << DISPID_UNKNOWN;
    QTest::addRow("unknown name") << "c" << 1u << DISP_E_UNKNOWNNAME << DISPID_UNKNOWN;
    QTest::addRow("two names") << "a" << 2u << E_INVALIDARG << 0;
}

void TestkesIeJsObjectFromWbaJsObject::testIdsOfNames()
{
    QFETCH(QString, name);
    QFETCH(uint, count);
    QFETCH(HRESULT, status);
    QFETCH(DISPID, id);
    Exposed exposed({{L"a", Kind::Property}, {L"b", Kind::Function}});
    // The names live in locals so the pointers in names stay valid during the call. The second
    // name "b" is only read in the two-names row.
    std::u16string first = name.toStdU16String();
    std::u16string second = u"b";
    OLECHAR* names[] = {first.data(), second.data()};
    DISPID ids[2] = {0, 0};
    QCOMPARE(exposed.dispatch->GetIDsOfNames(IID_NULL, names, count, 0, ids), status);
    QCOMPARE(ids[0], id);
}

void TestkesIeJsObjectFromWbaJsObject::testNoTypeInformation()
{
    Exposed exposed({});
    UINT count = 7;
    ITypeInfo* info = nullptr;
    // Only the statuses are checked: the wrapper exposes no type information in either call.
    QCOMPARE(exposed.dispatch->GetTypeInfoCount(&count), E_NOTIMPL);
    QCOMPARE(exposed.dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
}

void TestkesIeJsObjectFromWbaJsObject::testMembersAddedLaterAreNotSeen()
{
    Exposed exposed({{L"a", Kind::Function}});
    // The wrapper took its member list at wrap time, so a member added to the host afterwards gets
    // no id.
    exposed.host->members[L"later"] = Kind::Function;
    QCOMPARE(exposed.idOf(u"later"), DISPID_UNKNOWN);
}

void TestkesIeJsObjectFromWbaJsObject::testArgumentsInScriptOrder()
{
    // external.f(1, "x"): the parameters' array holds "x" first.
    Exposed exposed({{L"f", Kind::Function}});
    Value result;
    QCOMPARE(
        exposed.invoke(exposed.idOf(u"f"), DISPATCH_METHOD | DISPATCH_PROPERTYGET, {text(u"x"), int32(1)}, &result.v),
        S_OK);
    // The wrapper reverses the parameters' array. The last array element, the integer 1, becomes
    // the host's first argument.
    QCOMPARE(exposed.host->calls.size(), std::size_t(1));
    const RecordingHostObject::Call& call = exposed.host->calls[0];
    QCOMPARE(call.operation, std::wstring(L"call"));
    QCOMPARE(call.name, std::wstring(L"f"));
    QCOMPARE(call.arguments.size(), std::size_t(2));
    QCOMPARE(call.arguments[0].value.type, WBA::JsValueType::Int);
    QCOMPARE(call.arguments[0].value.value.intValue, 1);
    QCOMPARE(call.arguments[1].value.type, WBA::JsValueType::String);
    QCOMPARE(call.arguments[1].value.stringValue, std::wstring(L"x"));
}

void TestkesIeJsObjectFromWbaJsObject::testInvokeFlags_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("arguments");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<QString>("reached");
    // DISPATCH_METHOD reaches the host's call even for a property, and with an argument, while
    // PROPERTYGET alone reads a property.
    QTest::addRow("call a function") << "f" << int(DISPATCH_METHOD) << 0 << S_OK << "call";
    QTest::addRow("call a property") << "p" << int(DISPATCH_METHOD) << 1 << S_OK << "call";
    QTest::addRow("script call") << "f" << int(DISPATCH_METHOD | DISPATCH_PROPERTYGET) << 0 << S_OK << "call";
    QTest::addRow("read a property") << "p" << int(DISPATCH_PROPERTYGET) << 0 << S_OK << "get";
    // Reading a function or writing to one is refused before the host is reached.
    QTest::addRow("read a function") << "f" << int(DISPATCH_PROPERTYGET) << 0 << E_INVALIDARG << "";
    QTest::addRow("write a property") << "p" << int(DISPATCH_PROPERTYPUT) << 1 << S_OK << "set";
    QTest::addRow("write a function") << "f" << int(DISPATCH_PROPERTYPUT) << 1 << E_INVALIDARG << "";
    // A write needs exactly one argument. Two, or none, is refused with E_INVALIDARG.
    QTest::addRow("write two values") << "p" << int(DISPATCH_PROPERTYPUT) << 2 << E_INVALIDARG << "";
    QTest::addRow("write nothing") << "p" << int(DISPATCH_PROPERTYPUT) << 0 << E_INVALIDARG << "";
    // Any request that includes PROPERTYPUTREF gets E_NOTIMPL, even when PROPERTYPUT is set too.
    // So does a request with no flags.
    QTest::addRow("write by reference") << "p" << int(DISPATCH_PROPERTYPUTREF) << 1 << E_NOTIMPL << "";
    QTest::addRow("put and putref") << "p" << int(DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF) << 1 << E_NOTIMPL
                                    << "";
    QTest::addRow("no flags") << "f" << 0 << 0 << E_NOTIMPL << "";
    // These rows use id 77, which neither of the two members (ids 1 and 2) was given.
    QTest::addRow("call an unknown id") << "" << int(DISPATCH_METHOD) << 0 << E_INVALIDARG << "";
    QTest::addRow("read an unknown id") << "" << int(DISPATCH_PROPERTYGET) << 0 << E_INVALIDARG << "";
    QTest::addRow("write an unknown id") << "" << int(DISPATCH_PROPERTYPUT) << 1 << E_INVALIDARG << "";
}

void TestkesIeJsObjectFromWbaJsObject::testInvokeFlags()
{
    QFETCH(QString, member);
    QFETCH(int, flags);
    QFETCH(int, arguments);
    QFETCH(HRESULT, status);
    QFETCH(QString, reached);
    Exposed exposed({{L"f", Kind::Function}, {L"p", Kind::Property}});
    // Calls and reads return this 9, so their result must arrive as VT_I4 9.
    exposed.host->answer = plain(intValue(9));
    const DISPID id = member.isEmpty() ? 77 : exposed.idOf(reinterpret_cast<const char16_t*>(member.utf16()));
    Value result;
    // Every argument is the integer 4, so the "set" row can check the value that reached the host.
    QCOMPARE(
        exposed.invoke(id, static_cast<WORD>(flags), std::vector<Value>(std::size_t(arguments), int32(4)), &result.v),
        status);
    // A refused invocation must not reach the host and must leave the result VT_EMPTY.
    if (reached.isEmpty()) {
        QVERIFY(exposed.host->calls.empty());
        QCOMPARE(result.v.vt, VARTYPE(VT_EMPTY));
        return;
    }
    QCOMPARE(exposed.host->calls.size(), std::size_t(1));
    QCOMPARE(QString::fromStdWString(exposed.host->calls[0].operation), reached);
    QCOMPARE(QString::fromStdWString(exposed.host->calls[0].name), member);
    if (reached == "set") {
        QCOMPARE(exposed.host->calls[0].arguments[0].value.value.intValue, 4);
    } else {
        QCOMPARE(result.v.vt, VARTYPE(VT_I4));
        QCOMPARE(result.v.lVal, 9);
    }
}

// Signed 8/16/32-bit arguments become Int, unsigned ones become UInt, and R4/R8 become Double. A
// script object becomes an Object-kind variant. NULL, DATE, 64-bit, INT, ERROR and by-reference
// arguments are refused.
void TestkesIeJsObjectFromWbaJsObject::testArgumentConversion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("number");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<QVariant>("expected");
    const int value = int(WBA::JsVariantKind::Value);
    QTest::addRow("empty") << int(VT_EMPTY) << 0.0 << S_OK << value << int(WBA::JsValueType::Empty) << QVariant();
    QTest::addRow("script integer -5") << int(VT_I4) << -5.0 << S_OK << value << int(WBA::JsValueType::Int)
                                       << QVariant(-5);
    QTest::addRow("8-bit -1") << int(VT_I1) << -1.0 << S_OK << value << int(WBA::JsValueType::Int) << QVariant(-1);
    QTest::addRow("16-bit -300") << int(VT_I2) << -300.0 << S_OK << value << int(WBA::JsValueType::Int)
                                 << QVariant(-300);
    QTest::addRow("unsigned 8-bit 200") << int(VT_UI1) << 200.0 << S_OK << value << int(WBA::JsValueType::UInt)
                                        << QVariant(200u);
    QTest::addRow("unsigned 16-bit 65535")
        << int(VT_UI2) << 65535.0 << S_OK << value << int(WBA::JsValueType::UInt) << QVariant(65535u);
    QTest::addRow("unsigned 32-bit max") << int(VT_UI4) << 4294967295.0 << S_OK << value << int(WBA::JsValueType::UInt)
                                         << QVariant(4294967295u);
    QTest::addRow("script fraction") << int(VT_R8) << 0.25 << S_OK << value << int(WBA::JsValueType::Double)
                                     << QVariant(0.25);
    QTest::addRow("single precision") << int(VT_R4) << 1.5 << S_OK << value << int(WBA::JsValueType::Double)
                                      << QVariant(1.5);
    QTest::addRow("true") << int(VT_BOOL) << -1.0 << S_OK << value << int(WBA::JsValueType::Bool) << QVariant(true);
    // Any nonzero VARIANT_BOOL counts as true, so 1 converts the same as VARIANT_TRUE (-1).
    QTest::addRow("bool 1 is true") << int(VT_BOOL) << 1.0 << S_OK << value << int(WBA::JsValueType::Bool)
                                    << QVariant(true);
    QTest::addRow("false") << int(VT_BOOL) << 0.0 << S_OK << value << int(WBA::JsValueType::Bool) << QVariant(false);
    // The text holds a character outside the basic plane, so its surrogate pair must survive the
    // conversion. In the BSTR rows, number 1 means "allocate the expected text" and 0 leaves a
    // null BSTR, which must arrive as an empty string.
    QTest::addRow("text") << int(VT_BSTR) << 1.0 << S_OK << value << int(WBA::JsValueType::String)
                          << QVariant(QStringLiteral("h\u00e9\U0001F600"));
    QTest::addRow("null text") << int(VT_BSTR) << 0.0 << S_OK << value << int(WBA::JsValueType::String)
                               << QVariant(QString());
    QTest::addRow("script object") << int(VT_DISPATCH) << 1.0 << S_OK << int(WBA::JsVariantKind::Object) << 0
                                   << QVariant();
    QTest::addRow("script null") << int(VT_NULL) << 0.0 << E_INVALIDARG << 0 << 0 << QVariant();
    QTest::addRow("date") << int(VT_DATE) << 1.0 << E_INVALIDARG << 0 << 0 << QVariant();
    QTest::addRow("64-bit") << int(VT_I8) << 1.0 << E_INVALIDARG << 0 << 0 << QVariant();
    QTest::addRow("int") << int(VT_INT) << 1.0 << E_INVALIDARG << 0 << 0 << QVariant();
    QTest::addRow("error") << int(VT_ERROR) << 1.0 << E_INVALIDARG << 0 << 0 << QVariant();
    QTest::addRow("by reference") << int(VT_I4 | VT_BYREF) << 0.0 << E_INVALIDARG << 0 << 0 << QVariant();
}

void TestkesIeJsObjectFromWbaJsObject::testArgumentConversion()
{
    QFETCH(int, type);
    QFETCH(double, number);
    QFETCH(HRESULT, status);
    QFETCH(int, kind);
    QFETCH(int, valueType);
    QFETCH(QVariant, expected);
    Exposed exposed({{L"f", Kind::Function}});
    // The test holds one reference from create and releases it on every path below.
    RecordingPageObject* page = RecordingPageObject::create(nullptr);
    // Target of the by-reference row's pointer. It is never read, because that row is refused.
    LONG referenced = 5;
    Value argument;
    argument.v.vt = static_cast<VARTYPE>(type);
    switch (type) {
    case VT_I1:
        argument.v.cVal = static_cast<std::int8_t>(number);
        break;
    case VT_I2:
        argument.v.iVal = static_cast<std::int16_t>(number);
        break;
    case VT_UI1:
        argument.v.bVal = static_cast<std::uint8_t>(number);
        break;
    case VT_UI2:
        argument.v.uiVal = static_cast<std::uint16_t>(number);
        break;
    case VT_UI4:
        argument.v.ulVal = static_cast<ULONG>(number);
        break;
    case VT_R4:
        argument.v.fltVal = static_cast<float>(number);
        break;
    case VT_R8:
    case VT_DATE:
        argument.v.dblVal = number;
        break;
    case VT_BOOL:
        argument.v.boolVal = static_cast<VARIANT_BOOL>(number);
        break;
    case VT_BSTR:
        if (number != 0.0) {
            const std::u16string units = expected.toString().toStdU16String();
            argument.v.bstrVal = SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
        }
        break;
    case VT_DISPATCH:
        argument.v.pdispVal = page;
        // The Value clears its VARIANT with VariantClear, which releases pdispVal, so the argument
        // needs its own reference.
        page->AddRef();
        break;
    case VT_I4 | VT_BYREF:
        argument.v.plVal = &referenced;
        break;
    // Fills the 64-bit member for the remaining types. Apart from VT_EMPTY, these rows are all
    // refused, so the stored number is never converted.
    default:
        argument.v.llVal = static_cast<std::int64_t>(number);
        break;
    }
    // A null result pointer is accepted for calls whose result is not wanted.
    QCOMPARE(exposed.invoke(exposed.idOf(u"f"), DISPATCH_METHOD, {argument}, nullptr), status);
    if (FAILED(status)) {
        QVERIFY(exposed.host->calls.empty());
        page->Release();
        return;
    }
    QCOMPARE(exposed.host->calls.size(), std::size_t(1));
    const WBA::JsVariant& got = exposed.host->calls[0].arguments.at(0);
    QCOMPARE(int(got.kind), kind);
    // A script object arrives wrapped as kesWbaJsObjectFromIeJsObject around the very same
    // IDispatch.
    if (got.kind == WBA::JsVariantKind::Object) {
        auto* wrapped = dynamic_cast<kesWbaJsObjectFromIeJsObject*>(got.object.get());
        QVERIFY(wrapped);
        QCOMPARE(wrapped->dispatch(), static_cast<IDispatch*>(page));
        // Once the host lets go of the argument, only the test's own reference is left.
        exposed.host->calls.clear();
        VariantClear(&argument.v);
        // A count of 1 shows the wrapper gave back every reference it took on the script object.
        QCOMPARE(page->references(), ULONG(1));
        page->Release();
        return;
    }
    // The page is only needed by the object row, so the test's reference is released before the
    // scalar checks.
    page->Release();
    QCOMPARE(int(got.value.type), valueType);
    switch (got.value.type) {
    case WBA::JsValueType::Int:
        QCOMPARE(got.value.value.intValue, expected.toInt());
        break;
    case WBA::JsValueType::UInt:
        QCOMPARE(got.value.value.uintValue, expected.toUInt());
        break;
    case WBA::JsValueType::Double:
        QCOMPARE(got.value.value.doubleValue, expected.toDouble());
        break;
    case WBA::JsValueType::Bool:
        QCOMPARE(got.value.value.boolValue, expected.toBool());
        break;
    case WBA::JsValueType::String:
        QCOMPARE(QString::fromStdWString(got.value.stringValue), expected.toString());
        break;
    default:
        break;
    }
}

void TestkesIeJsObjectFromWbaJsObject::testResultConversion_data()
{
    QTest::addColumn<WBA::JsVariant>("answer");
    QTest::addColumn<HRESULT>("status");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("expected");
    // One JsValue is reused for several rows. Each row copies it through plain before the next
    // setter changes it.
    WBA::JsValue value;
    QTest::addRow("empty") << plain(value) << S_OK << int(VT_EMPTY) << QVariant();
    value.SetBool(true);
    // Booleans come back as VARIANT_BOOL, so true is compared against VARIANT_TRUE (-1), not 1.
    QTest::addRow("true") << plain(value) << S_OK << int(VT_BOOL) << QVariant(int(VARIANT_TRUE));
    value.SetBool(false);
    QTest::addRow("false") << plain(value) << S_OK << int(VT_BOOL) << QVariant(int(VARIANT_FALSE));
    value.SetDouble(-2.5);
    QTest::addRow("double") << plain(value) << S_OK << int(VT_R8) << QVariant(-2.5);
    QTest::addRow("int") << plain(intValue(-7)) << S_OK << int(VT_I4) << QVariant(-7);
    value.SetString(L"a\u00fc\U0001F600");
    QTest::addRow("string") << plain(value) << S_OK << int(VT_BSTR) << QVariant(QStringLiteral("a\u00fc\U0001F600"));
    value.SetString(L"");
    // An empty string still produces a non-null BSTR, which the VT_BSTR branch below verifies.
    QTest::addRow("empty string") << plain(value) << S_OK << int(VT_BSTR) << QVariant(QString(""));
    value.SetUInt(3);
    // UInt, Date and array values, an Array-kind variant, and an Object kind with a null object
    // cannot be returned. Each fails with E_INVALIDARG and leaves the result VT_EMPTY.
    QTest::addRow("unsigned") << plain(value) << E_INVALIDARG << int(VT_EMPTY) << QVariant();
    value.SetDate(86400);
    QTest::addRow("date") << plain(value) << E_INVALIDARG << int(VT_EMPTY) << QVariant();
    std::vector<WBA::JsValue> elements(1);
    value.SetArray(elements);
    QTest::addRow("array value") << plain(value) << E_INVALIDARG << int(VT_EMPTY) << QVariant();
    WBA::JsVariant array;
    std::vector<WBA::JsVariant> items(1);
    array.SetArray(items);
    QTest::addRow("array") << array << E_INVALIDARG << int(VT_EMPTY) << QVariant();
    WBA::JsVariant missing;
    missing.SetObject(nullptr);
    QTest::addRow("object kind without object") << missing << E_INVALIDARG << int(VT_EMPTY) << QVariant();
}

void TestkesIeJsObjectFromWbaJsObject::testResultConversion()
{
    QFETCH(WBA::JsVariant, answer);
    QFETCH(HRESULT, status);
    QFETCH(int, type);
    QFETCH(QVariant, expected);
    Exposed exposed({{L"f", Kind::Function}, {L"p", Kind::Property}});
    exposed.host->answer = answer;
    // The same answer is checked through both paths that produce a result: calling f and reading
    // p.
    for (WORD flags : {WORD(DISPATCH_METHOD), WORD(DISPATCH_PROPERTYGET)}) {
        Value result;
        QCOMPARE(exposed.invoke(exposed.idOf(flags == DISPATCH_METHOD ? u"f" : u"p"), flags, {}, &result.v), status);
        QCOMPARE(int(result.v.vt), type);
        switch (type) {
        case VT_BOOL:
            QCOMPARE(int(result.v.boolVal), expected.toInt());
            break;
        case VT_R8:
            QCOMPARE(result.v.dblVal, expected.toDouble());
            break;
        case VT_I4:
            QCOMPARE(int(result.v.lVal), expected.toInt());
            break;
        case VT_BSTR:
            QVERIFY(result.v.bstrVal);
            // The length comes from SysStringLen because the text is read straight out of the
            // BSTR's stored length.
            QCOMPARE(QString::fromUtf16(result.v.bstrVal, int(SysStringLen(result.v.bstrVal))), expected.toString());
            break;
        default:
            break;
        }
    }
    // A caller that wants no result gets the same status and nothing leaks.
    QCOMPARE(exposed.invoke(exposed.idOf(u"f"), DISPATCH_METHOD, {}, nullptr), status);
}

void TestkesIeJsObjectFromWbaJsObject::testReturnedHostObjectIsCallable()
{
    Exposed exposed({{L"make", Kind::Function}});
    auto inner = std::make_shared<RecordingHostObject>();
    inner->members[L"g"] = Kind::Function;
    inner->answer = plain(intValue(42));
    // Setting an object answer makes make() return a host object, which the wrapper must expose as
    // a new IDispatch.
    exposed.host->answer.SetObject(inner);
    Value made;
    QCOMPARE(exposed.invoke(exposed.idOf(u"make"), DISPATCH_METHOD, {}, &made.v), S_OK);
    QCOMPARE(made.v.vt, VARTYPE(VT_DISPATCH));
    QVERIFY(made.v.pdispVal);

    // The page calls it by name, as a script engine would.
    kesWbaJsObjectFromIeJsObject page(made.v.pdispVal);
    WBA::JsVariant result;
    // Calling g through the returned IDispatch reaches the inner host with the argument and brings
    // back its answer of 42. This shows a wrapped result works in both directions.
    QVERIFY(page.CallFunction(L"g", {plain(intValue(1))}, result));
    QCOMPARE(result.value.value.intValue, 42);
    QCOMPARE(inner->calls.size(), std::size_t(1));
    QCOMPARE(inner->calls[0].name, std::wstring(L"g"));
}

void TestkesIeJsObjectFromWbaJsObject::testHostRefusal_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<HRESULT>("status");
    // With the host's verdict false, calls and reads fail with E_FAIL. A write still reports S_OK.
    QTest::addRow("call") << int(DISPATCH_METHOD) << E_FAIL;
    QTest::addRow("read") << int(DISPATCH_PROPERTYGET) << E_FAIL;
    QTest::addRow("write, whose verdict is not used") << int(DISPATCH_PROPERTYPUT) << S_OK;
}

void TestkesIeJsObjectFromWbaJsObject::testHostRefusal()
{
    QFETCH(int, flags);
    QFETCH(HRESULT, status);
    Exposed exposed({{L"p", Kind::Property}});
    exposed.host->verdict = false;
    Value result;
    const std::vector<Value> arguments
        = flags == DISPATCH_PROPERTYPUT ? std::vector<Value> {int32(1)} : std::vector<Value> {};
    QCOMPARE(exposed.invoke(exposed.idOf(u"p"), static_cast<WORD>(flags), arguments, &result.v), status);
    // Even a refused operation reaches the host exactly once, and the result stays VT_EMPTY.
    QCOMPARE(exposed.host->calls.size(), std::size_t(1));
    QCOMPARE(result.v.vt, VARTYPE(VT_EMPTY));
}

void TestkesIeJsObjectFromWbaJsObject::testKeepsHostObjectUntilReleased()
{
    // The wrapper holds the host through its own shared_ptr, so the host outlives the test's
    // pointer until the last COM reference is gone.
    auto host = std::make_shared<RecordingHostObject>();
    std::weak_ptr<RecordingHostObject> watch = host;
    IDispatch* dispatch = kesIeJsObjectFromWbaJsObject::wrap(host);
    host.reset();
    QVERIFY(!watch.expired());
    dispatch->AddRef();
    // Release returning 1 after one AddRef shows that wrap hands over exactly one reference.
    QCOMPARE(dispatch->Release(), ULONG(1));
    QVERIFY(!watch.expired());
    IUnknown* unknown = nullptr;
    // QueryInterface for IUnknown adds a reference that must be released. Only after the final
    // Release does the wrapper drop the host, expiring watch.
    QCOMPARE(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();
    dispatch->Release();
    QVERIFY(watch.expired());
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestkesIeJsObjectFromWbaJsObject)
#include "TestkesIeJsObjectFromWbaJsObject.moc"
