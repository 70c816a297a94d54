// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstring>

#include <QtTest>

#include "webcontrol/ComObject.h"
#include "webcontrol/GlobalMemory.h"
#include "webcontrol/IClassFactory.h"
#include "webcontrol/IDispatch.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/Variant.h"

namespace
{
/** A class with two interfaces that counts how many of it are alive. */
class Probe : public ComObject<Probe, IServiceProvider, IClassFactory>
{
public:
    // Counts Probe objects constructed minus destroyed, so a test can see when the last Release
    // deletes the object; every test must bring it back to zero, because the count is shared by
    // all tests.
    static int alive;

    Probe()
    {
        ++alive;
    }
    ~Probe() override
    {
        --alive;
    }
    // Maps an interface ID to the matching base pointer, or nullptr. IUnknown goes through the
    // IServiceProvider base so that every IUnknown query returns one identical pointer, as
    // testQueryInterfaceCountsReferences checks.
    IUnknown* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IServiceProvider) {
            return static_cast<IServiceProvider*>(this);
        }
        if (riid == IID_IClassFactory) {
            return static_cast<IClassFactory*>(this);
        }
        return nullptr;
    }
    // Offers no service: it clears the out pointer and reports E_NOINTERFACE.
    HRESULT QueryService(REFGUID, REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // CreateInstance and LockServer both return E_NOTIMPL; the tests use the IClassFactory base
    // only for its identity and reference counts.
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT LockServer(BOOL) override
    {
        return E_NOTIMPL;
    }
};
int Probe::alive = 0;

/** An outer object that only counts references, to see an aggregated object forward to it. */
class CountingOuter : public IUnknown
{
public:
    virtual ~CountingOuter() = default;
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // AddRef and Release only change the counter and never delete, so the outer object can live on
    // the stack.
    ULONG AddRef() override
    {
        return ++references;
    }
    ULONG Release() override
    {
        return --references;
    }
    // Starts at 1 for the test's own reference, so one interface handed out by the inner object
    // raises it to 2.
    ULONG references = 1;
};

// Uses the stored BSTR length rather than the first zero, so u"ab\0cd" stays five characters
// instead of "ab".
std::u16string textOf(BSTR text)
{
    return std::u16string(text, SysStringLen(text));
}
} // namespace

class TestComBasics : public QObject
{
    Q_OBJECT

private slots:
    void testResultCodes_data();
    void testResultCodes();
    void testQueryInterfaceCountsReferences();
    void testQueryInterfaceOfUnknownInterface();
    void testAggregatedObjectForwardsToOuter();
    void testBstrKeepsLengthAndEmbeddedZeros();
    void testBstrOfNullText();
    void testVariantCopyOwnsText();
    void testVariantClearReleasesInterface();
    void testVariantClearRefusesUnknownType();
    void testGlobalMemoryLocks();
};

void TestComBasics::testResultCodes_data()
{
    QTest::addColumn<HRESULT>("code");
    QTest::addColumn<bool>("succeeded");
    // S_FALSE is a success code even though it means "false", so it must pass SUCCEEDED.
    QTest::addRow("S_OK") << S_OK << true;
    QTest::addRow("S_FALSE") << S_FALSE << true;
    QTest::addRow("E_FAIL") << E_FAIL << false;
    QTest::addRow("INET_E_DEFAULT_ACTION") << INET_E_DEFAULT_ACTION << false;
    QTest::addRow("from insufficient buffer") << hresultFromWin32(ERROR_INSUFFICIENT_BUFFER) << false;
}

void TestComBasics::testResultCodes()
{
    QFETCH(HRESULT, code);
    QFETCH(bool, succeeded);
    QCOMPARE(SUCCEEDED(code), succeeded);
    QCOMPARE(FAILED(code), !succeeded);
}

void TestComBasics::testQueryInterfaceCountsReferences()
{
    // create returns the object holding one reference. Each QueryInterface below adds one, giving
    // 4, so the first Release returns 3 and the object survives until the fourth Release.
    Probe* probe = Probe::create(nullptr);
    QCOMPARE(Probe::alive, 1);
    void* factory = nullptr;
    QCOMPARE(probe->QueryInterface(IID_IClassFactory, &factory), S_OK);
    QCOMPARE(factory, static_cast<void*>(static_cast<IClassFactory*>(probe)));
    void* unknown1 = nullptr;
    void* unknown2 = nullptr;
    QCOMPARE(static_cast<IClassFactory*>(factory)->QueryInterface(IID_IUnknown, &unknown1), S_OK);
    QCOMPARE(probe->QueryInterface(IID_IUnknown, &unknown2), S_OK);
    QCOMPARE(unknown1, unknown2);
    QCOMPARE(probe->Release(), ULONG(3));
    QCOMPARE(static_cast<IUnknown*>(unknown1)->Release(), ULONG(2));
    QCOMPARE(static_cast<IUnknown*>(unknown2)->Release(), ULONG(1));
    QCOMPARE(Probe::alive, 1);
    QCOMPARE(static_cast<IClassFactory*>(factory)->Release(), ULONG(0));
    QCOMPARE(Probe::alive, 0);
}

void TestComBasics::testQueryInterfaceOfUnknownInterface()
{
    Probe* probe = Probe::create(nullptr);
    // Preset to a non-null value, so the test proves that a failed QueryInterface overwrites it
    // with null.
    void* object = probe;
    QCOMPARE(probe->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    QCOMPARE(object, nullptr);
    QCOMPARE(probe->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    probe->Release();
    QCOMPARE(Probe::alive, 0);
}

void TestComBasics::testAggregatedObjectForwardsToOuter()
{
    CountingOuter outer;
    // Passing an outer object aggregates the Probe; innerUnknown gives the reference that owns its
    // lifetime, while interfaces handed out count on the outer object.
    Probe* probe = Probe::create(&outer);
    IUnknown* inner = probe->innerUnknown();
    void* factory = nullptr;
    QCOMPARE(inner->QueryInterface(IID_IClassFactory, &factory), S_OK);
    // The reference of the interface handed out goes to the outer object.
    QCOMPARE(outer.references, ULONG(2));
    static_cast<IClassFactory*>(factory)->Release();
    QCOMPARE(outer.references, ULONG(1));
    QCOMPARE(Probe::alive, 1);
    // Releasing the inner reference, the only one left on the Probe, goes from 1 to 0 and deletes
    // it.
    QCOMPARE(inner->Release(), ULONG(0));
    QCOMPARE(Probe::alive, 0);
}

void TestComBasics::testBstrKeepsLengthAndEmbeddedZeros()
{
    // The array holds six char16_t including the terminator; the explicit length 5 keeps the
    // embedded zero.
    const char16_t text[] = u"ab\0cd";
    BSTR bstr = SysAllocStringLen(text, 5);
    QVERIFY(bstr);
    QCOMPARE(SysStringLen(bstr), UINT(5));
    // The byte length is two bytes per char16_t: 5 × 2 = 10.
    QCOMPARE(SysStringByteLen(bstr), UINT(10));
    QCOMPARE(textOf(bstr), std::u16string(text, 5));
    QCOMPARE(bstr[5], u'\0');
    SysFreeString(bstr);

    // An odd byte length of 3 gives a character length of 3 / 2 = 1. The bytes after the data are
    // zero, as the five-byte memcmp checks.
    BSTR odd = SysAllocStringByteLen("abc", 3);
    QCOMPARE(SysStringByteLen(odd), UINT(3));
    QCOMPARE(SysStringLen(odd), UINT(1));
    QCOMPARE(std::memcmp(odd, "abc\0\0", 5), 0);
    SysFreeString(odd);
}

void TestComBasics::testBstrOfNullText()
{
    // Null text yields a null BSTR; SysStringLen of null is 0 and freeing null is allowed.
    QCOMPARE(SysAllocString(nullptr), nullptr);
    QCOMPARE(SysStringLen(nullptr), UINT(0));
    SysFreeString(nullptr);
    // A length with null text allocates that many zero characters.
    BSTR zeroed = SysAllocStringLen(nullptr, 3);
    QCOMPARE(textOf(zeroed), std::u16string(3, u'\0'));
    SysFreeString(zeroed);
}

void TestComBasics::testVariantCopyOwnsText()
{
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(u"tavora");
    VARIANT copy;
    VariantInit(&copy);
    // The copy gets its own BSTR, so clearing the source leaves the copy's text readable.
    QCOMPARE(VariantCopy(&copy, &source), S_OK);
    QCOMPARE(copy.vt, VARTYPE(VT_BSTR));
    QVERIFY(copy.bstrVal != source.bstrVal);
    QCOMPARE(VariantClear(&source), S_OK);
    QCOMPARE(source.vt, VARTYPE(VT_EMPTY));
    QCOMPARE(textOf(copy.bstrVal), std::u16string(u"tavora"));
    QCOMPARE(VariantClear(&copy), S_OK);
}

void TestComBasics::testVariantClearReleasesInterface()
{
    // The variant takes over the creation reference. VariantCopy adds a second, so the object dies
    // only when both variants are cleared.
    Probe* probe = Probe::create(nullptr);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    value.punkVal = static_cast<IServiceProvider*>(probe);
    VARIANT copy;
    VariantInit(&copy);
    QCOMPARE(VariantCopy(&copy, &value), S_OK);
    QCOMPARE(VariantClear(&value), S_OK);
    QCOMPARE(Probe::alive, 1);
    QCOMPARE(VariantClear(&copy), S_OK);
    QCOMPARE(Probe::alive, 0);
}

void TestComBasics::testVariantClearRefusesUnknownType()
{
    VARIANT value;
    VariantInit(&value);
    // VariantClear rejects a type it does not recognise with E_INVALIDARG.
    value.vt = 0x0FFF;
    QCOMPARE(VariantClear(&value), E_INVALIDARG);
    // A by-reference variant points at the caller's variable, so clearing it succeeds without
    // freeing anything.
    value.vt = VT_BYREF | VT_BOOL;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    value.pboolVal = &cancel;
    QCOMPARE(VariantClear(&value), S_OK);
}

void TestComBasics::testGlobalMemoryLocks()
{
    // GMEM_ZEROINIT makes all four bytes zero.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    QCOMPARE(GlobalSize(memory), std::size_t(4));
    auto* bytes = static_cast<unsigned char*>(GlobalLock(memory));
    QCOMPARE(std::memcmp(bytes, "\0\0\0\0", 4), 0);
    // Both unlocks return 0; the second comes after the single lock has already been undone.
    QCOMPARE(GlobalUnlock(memory), BOOL(0));
    QCOMPARE(GlobalUnlock(memory), BOOL(0));
    // GlobalFree returns null when it succeeds.
    QCOMPARE(GlobalFree(memory), nullptr);
    QCOMPARE(GlobalLock(nullptr), nullptr);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestComBasics)
#include "TestComBasics.moc"
