// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <map>
#include <memory>

#include <QStringList>
#include <QTest>

#include "support/wba/FakeJsObject.h"
#include "wba/JsObjectPath.h"
#include "wba/JsVariant.h"

namespace
{

/** A page object with named properties; its functions answer with the object's own name. */
class PageObject : public FakeJsObject
{
public:
    // The name shows only in the answers of CallFunction, so a test can tell which object served
    // as this.
    explicit PageObject(std::wstring name)
        : m_name(std::move(name))
    {
    }

    void addObject(const std::wstring& property, const std::shared_ptr<PageObject>& object)
    {
        // operator[] creates the entry when it is missing. The empty string is an ordinary key
        // here, which is how the global object gets its "" property.
        m_properties[property].SetObject(object);
    }

    // A number property gives a plain value rather than an object, so a path through it must stop
    // there.
    void addNumber(const std::wstring& property, std::int32_t number)
    {
        WBA::JsValue value;
        value.SetInt(number);
        m_properties[property].SetValue(value);
    }

    void addFunction(const std::wstring& name)
    {
        m_functions.push_back(name);
    }

    // Only names added with addFunction succeed. Any other name returns false and leaves result
    // untouched.
    bool CallFunction(
        const std::wstring& name, const std::vector<WBA::JsVariant>& arguments, WBA::JsVariant& result) override
    {
        if (std::find(m_functions.begin(), m_functions.end(), name) == m_functions.end()) {
            return false;
        }
        // The answer tells who was this for the call and how many arguments arrived.
        WBA::JsValue self;
        // Called on b with two arguments, the answer is "b/2".
        self.SetString(m_name + L"/" + std::to_wstring(arguments.size()));
        result.SetValue(self);
        return true;
    }

    // Copies the stored variant out. For an object property the copy shares the same object.
    bool GetProperty(const std::wstring& name, WBA::JsVariant& value) override
    {
        const auto found = m_properties.find(name);
        if (found == m_properties.end()) {
            return false;
        }
        value = found->second;
        return true;
    }

private:
    std::wstring m_name;
    std::map<std::wstring, WBA::JsVariant> m_properties;
    std::vector<std::wstring> m_functions;
};

} // namespace

/** The object-path rule: how a dotted path walks from the page's global object to the function's this. */
class TestJsObjectPath : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once. The tree it builds is shared by every row of every test, and no test
    // changes it.
    void initTestCase();
    void testSplit_data();
    void testSplit();
    void testCall_data();
    void testCall();
    void testResolveWithoutRoot();

private:
    std::shared_ptr<PageObject> m_global;
};

void TestJsObjectPath::initTestCase()
{
    // global { f(), DesktopAPI { onMessage() }, a { b { f() } }, "" { inner { f() } }, num: 5 }
    m_global = std::make_shared<PageObject>(L"global");
    m_global->addFunction(L"f");
    auto desktopApi = std::make_shared<PageObject>(L"DesktopAPI");
    desktopApi->addFunction(L"onMessage");
    m_global->addObject(L"DesktopAPI", desktopApi);
    auto a = std::make_shared<PageObject>(L"a");
    auto b = std::make_shared<PageObject>(L"b");
    b->addFunction(L"f");
    a->addObject(L"b", b);
    m_global->addObject(L"a", a);
    auto blank = std::make_shared<PageObject>(L"blank");
    auto inner = std::make_shared<PageObject>(L"inner");
    inner->addFunction(L"f");
    blank->addObject(L"inner", inner);
    // A property whose name is the empty string. A path that starts with an empty piece, such as
    // ".inner", reaches it.
    m_global->addObject(L"", blank);
    m_global->addNumber(L"num", 5);
}

// Pieces are kept even when empty, so a path with n dots gives n+1 pieces. The one exception is
// the empty path, which gives no pieces at all.
void TestJsObjectPath::testSplit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("pieces");

    // Zero pieces, unlike "." which gives two empty pieces. Only the empty path names the root
    // itself.
    QTest::addRow("empty path: no pieces") << "" << QStringList();
    QTest::addRow("one name") << "DesktopAPI" << QStringList {"DesktopAPI"};
    QTest::addRow("two names") << "a.b" << QStringList {"a", "b"};
    QTest::addRow("a lone dot: two empty pieces") << "." << QStringList {"", ""};
    QTest::addRow("empty piece between dots") << "a..b" << QStringList {"a", "", "b"};
    QTest::addRow("leading dot") << ".a" << QStringList {"", "a"};
    QTest::addRow("trailing dot") << "a." << QStringList {"a", ""};
}

void TestJsObjectPath::testSplit()
{
    QFETCH(QString, path);
    QFETCH(QStringList, pieces);

    QStringList actual;
    for (const auto& piece : WBA::JsObjectPath::split(path.toStdWString())) {
        actual << QString::fromStdWString(piece);
    }
    QCOMPARE(actual, pieces);
}

// Each row gives a path, a function and the expected result. On success, self names the object
// that became this.
void TestJsObjectPath::testCall_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("self");

    QTest::addRow("empty path: the global object is this") << ""
                                                           << "f" << true << "global";
    QTest::addRow("one piece") << "DesktopAPI"
                               << "onMessage" << true << "DesktopAPI";
    QTest::addRow("the last object is this") << "a.b"
                                             << "f" << true << "b";
    // ".inner" splits into "" and "inner": global[""] is blank, and blank.inner is inner, which
    // has f.
    QTest::addRow("an empty piece names the empty property") << ".inner"
                                                             << "f" << true << "inner";
    QTest::addRow("missing first property") << "missing"
                                            << "f" << false << "";
    QTest::addRow("missing inner property") << "a.missing"
                                            << "f" << false << "";
    // Splits into a, "" and b; a has no property named by the empty string, so the walk fails
    // before b.
    QTest::addRow("missing empty property") << "a..b"
                                            << "f" << false << "";
    // Splits into DesktopAPI and "", and DesktopAPI has no empty-named property.
    QTest::addRow("trailing dot asks for the empty property") << "DesktopAPI."
                                                              << "onMessage" << false << "";
    // The path resolves to a, but f lives only on a.b, so the call fails on the last object.
    QTest::addRow("function missing on the last object") << "a"
                                                         << "f" << false << "";
    // num holds a value, not an object, so it can be neither walked into nor called on.
    QTest::addRow("a plain value is no object to walk into") << "num"
                                                             << "f" << false << "";
}

void TestJsObjectPath::testCall()
{
    QFETCH(QString, path);
    QFETCH(QString, function);
    QFETCH(bool, success);
    QFETCH(QString, self);

    // Two default (empty) arguments make every successful answer end in "/2", which shows that the
    // arguments reached the function.
    std::vector<WBA::JsVariant> arguments(2);
    WBA::JsVariant result;
    QCOMPARE(
        WBA::JsObjectPath::call(m_global, path.toStdWString(), function.toStdWString(), arguments, result), success);
    if (success) {
        // For path "a.b" the expected string is "b/2".
        QCOMPARE(QString::fromStdWString(result.value.stringValue), self + "/2");
    } else {
        // A failed call must leave result at its empty default rather than a partial answer.
        QCOMPARE(result.value.type, WBA::JsValueType::Empty);
    }
}

void TestJsObjectPath::testResolveWithoutRoot()
{
    std::shared_ptr<WBA::JsObject> target;
    // A null root fails even for the empty path, which would otherwise name the root, and target
    // stays null.
    QVERIFY(!WBA::JsObjectPath::resolve(nullptr, L"", target));
    QVERIFY(!target);
}

QTEST_APPLESS_MAIN(TestJsObjectPath)
#include "TestJsObjectPath.moc"
