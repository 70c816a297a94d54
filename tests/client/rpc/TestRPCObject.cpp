// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "client/rpc/RPCMessageSender.h"
#include "client/rpc/RPCObjectT.h"
#include "wba/JsValue.h"

namespace
{
/** Keeps the texts it is asked to send. */
class RecordingSender : public RPCMessageSender
{
public:
    // Tests how RPCObject resolves slash-separated paths such as "inner/leaf/do-it" through a tree
    // of RPCObjectT objects linked by Q_PROPERTY getters, and how pushMessage turns a JSON object
    // into text for a message sender. RecordingSender stands in for the sender: it keeps each
    // argument's string value and returns a chosen answer, so tests can read what was sent and
    // force a failure. TestLeaf holds invokable methods with matching and non-matching signatures,
    // and TestInner and TestTreeRoot build the tree. The data rows list which paths must call a
    // method and which must fail. A sender set on the root must serve every object below it, and a
    // sender that has been destroyed must not be used.
    bool send(const std::vector<WBA::JsValue>& arguments) override
    {
        for (const auto& argument : arguments) {
            texts << QString::fromStdWString(argument.stringValue);
        }
        return answer;
    }

    // Holds each argument's string value in call order.
    QStringList texts;
    // The value send returns; set it to false to make pushMessage report failure.
    bool answer = true;
};
} // namespace

/** An object with methods of every kind the dispatch has to tell apart. */
class TestLeaf : public RPCObjectT<TestLeaf>
{
    Q_OBJECT

public:
    using RPCObjectT<TestLeaf>::RPCObjectT;

    // Sets result and also calls setResult; the dispatch rows expect the caller's answer to be the
    // one-element list {"done"}, not the bare text.
    Q_INVOKABLE bool do_it(Value /*arguments*/, Value& result)
    {
        result = QStringLiteral("done");
        setResult(result);
        return true;
    }
    // Returns true without touching result, so the caller's answer stays an invalid QVariant.
    Q_INVOKABLE bool nothing(Value /*arguments*/, Value& /*result*/)
    {
        return true;
    }
    // Returning false makes call return false.
    Q_INVOKABLE bool refuse(Value /*arguments*/, Value& /*result*/)
    {
        return false;
    }
    // Copies the arguments to result so a test can check that they arrive unchanged.
    Q_INVOKABLE bool echo(Value arguments, Value& result)
    {
        result = arguments;
        return true;
    }
    // Has the right parameters but an int return, which the dispatch must reject.
    Q_INVOKABLE int wrongReturn(Value /*arguments*/, Value& /*result*/)
    {
        return 1;
    }
    // Has a bool return but different parameters, which must also be rejected.
    Q_INVOKABLE bool wrongArguments(int number)
    {
        return number > 0;
    }

signals:
    // A signal with the method form, which a path must not reach.
    void announce(Value arguments, Value& result);
};

/** An object with a leaf below it. */
class TestInner : public RPCObjectT<TestInner>
{
    Q_OBJECT
    Q_PROPERTY(RPCObject* leaf READ leaf)

public:
    // The leaf is a Qt child of this object, so it is deleted with it.
    explicit TestInner(QObject* parent = nullptr)
        : RPCObjectT<TestInner>(parent)
        , m_leaf(new TestLeaf(this))
    {
    }
    RPCObject* leaf() const
    {
        return m_leaf;
    }

private:
    TestLeaf* m_leaf;
};

/** The root of the test tree: children of several property types, and one method of its own. */
class TestTreeRoot : public RPCObjectT<TestTreeRoot>
{
    Q_OBJECT
    Q_PROPERTY(RPCObject* leaf READ leaf)
    Q_PROPERTY(RPCObject* inner READ inner)
    Q_PROPERTY(QObject* plain READ plain)
    Q_PROPERTY(QString text READ text)

public:
    // All three children are parented to the root and are deleted with it.
    TestTreeRoot()
        : m_leaf(new TestLeaf(this))
        , m_inner(new TestInner(this))
        , m_plain(new QObject(this))
    {
    }
    RPCObject* leaf() const
    {
        return m_leaf;
    }
    RPCObject* inner() const
    {
        return m_inner;
    }
    QObject* plain() const
    {
        return m_plain;
    }
    // A string property whose value happens to name a child; the "text/do_it" row checks that it
    // is not followed as an object.
    QString text() const
    {
        return QStringLiteral("leaf");
    }
    // Reached by a path with no slash.
    Q_INVOKABLE bool own(Value /*arguments*/, Value& result)
    {
        result = QStringLiteral("root");
        setResult(result);
        return true;
    }

private:
    TestLeaf* m_leaf;
    TestInner* m_inner;
    QObject* m_plain;
};

/** Finding the method a path names, and passing page messages down the tree. */
class TestRPCObject : public QObject
{
    Q_OBJECT

private slots:
    void testDispatch_data();
    void testDispatch();
    void testArgumentsReachTheMethod();
    void testArgumentList_data();
    void testArgumentList();
    void testSenderReachesEveryObjectBelow();
    void testPushMessageIsIndentedJson();
    void testSendWithoutSenderFails();
};

void TestRPCObject::testDispatch_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("result");

    // A successful call hands back its answer as a one-element list.
    const QVariant done = QVariantList {QStringLiteral("done")};
    QTest::addRow("child method") << "leaf/do_it" << true << done;
    // Only the method segment has "-" turned into "_"; the "inner-x" and "do-it/x" rows below show
    // that other segments keep the dash.
    QTest::addRow("dash reaches underscore") << "leaf/do-it" << true << done;
    QTest::addRow("three segments walk down") << "inner/leaf/do-it" << true << done;
    QTest::addRow("no slash: the object's own method") << "own" << true << QVariant(QVariantList {"root"});
    // From here on the rows give no result, so the answer is not compared.
    QTest::addRow("true without a result") << "leaf/nothing" << true << QVariant();
    QTest::addRow("method answers false") << "leaf/refuse" << false << QVariant();
    QTest::addRow("method names keep their case") << "leaf/Do_it" << false << QVariant();
    QTest::addRow("property names keep their case") << "Leaf/do_it" << false << QVariant();
    QTest::addRow("trailing slash: empty method") << "leaf/" << false << QVariant();
    QTest::addRow("empty path") << "" << false << QVariant();
    QTest::addRow("unknown property") << "missing/do_it" << false << QVariant();
    QTest::addRow("dash not translated in properties") << "inner-x/leaf/do_it" << false << QVariant();
    QTest::addRow("dash left in a middle segment") << "leaf/do-it/x" << false << QVariant();
    // Only properties that hold an RPCObject can be walked into, so a plain QObject, a QString and
    // objectName all fail.
    QTest::addRow("a plain QObject is no callable object") << "plain/deleteLater" << false << QVariant();
    QTest::addRow("a text property is no object") << "text/do_it" << false << QVariant();
    QTest::addRow("objectName is a property, not an object") << "objectName/do_it" << false << QVariant();
    // Only Q_INVOKABLE methods of the bool(Value, Value&) form are callable; inherited slots,
    // signals and other signatures fail.
    QTest::addRow("slot of QObject") << "leaf/deleteLater" << false << QVariant();
    QTest::addRow("signal") << "leaf/announce" << false << QVariant();
    QTest::addRow("not returning bool") << "leaf/wrongReturn" << false << QVariant();
    QTest::addRow("other arguments") << "leaf/wrongArguments" << false << QVariant();
    // The segment is matched as a bare name, so a full signature finds nothing.
    QTest::addRow("signature text in the name") << "leaf/do_it(Value,Value&)" << false << QVariant();
}

void TestRPCObject::testDispatch()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QVariant, result);

    TestTreeRoot root;
    Value answer;
    // Builds a fresh tree for each row; the answer is only compared when the call is expected to
    // succeed.
    QCOMPARE(root.call(path, QVariantList(), answer), ok);
    if (ok) {
        QCOMPARE(answer, result);
    }
}

void TestRPCObject::testArgumentsReachTheMethod()
{
    TestTreeRoot root;
    // A mixed list with a nested map passes through echo unchanged.
    const QVariant arguments = QVariantList {QStringLiteral("a"), 2, QVariantMap {{QStringLiteral("k"), true}}};
    Value answer;
    QVERIFY(root.call(QStringLiteral("leaf/echo"), arguments, answer));
    QCOMPARE(answer, arguments);
}

void TestRPCObject::testArgumentList_data()
{
    QTest::addColumn<QVariant>("arguments");
    QTest::addColumn<int>("count");

    QTest::addRow("list") << QVariant(QVariantList {1, 2}) << 2;
    // argumentList gives a list's items, and an empty list for anything that is not a list,
    // including null, a map and a comma-separated text.
    QTest::addRow("null") << QVariant() << 0;
    QTest::addRow("map") << QVariant(QVariantMap {{QStringLiteral("a"), 1}}) << 0;
    QTest::addRow("text") << QVariant(QStringLiteral("a,b")) << 0;
}

void TestRPCObject::testArgumentList()
{
    QFETCH(QVariant, arguments);
    QFETCH(int, count);
    QCOMPARE(RPCObject::argumentList(arguments).size(), count);
}

void TestRPCObject::testSenderReachesEveryObjectBelow()
{
    TestTreeRoot root;
    const auto sender = std::make_shared<RecordingSender>();
    root.setMessageSender(sender);
    // Reaches the leaf under inner through its property, and qobject_cast checks that it is an
    // RPCObject.
    auto* deepLeaf = qobject_cast<RPCObject*>(qvariant_cast<QObject*>(root.inner()->property("leaf")));
    QVERIFY(deepLeaf);
    // The sender was set only on the root, yet the root, its direct leaf and the leaf two levels
    // down all push through it.
    QVERIFY(root.pushMessage({{QStringLiteral("id"), QStringLiteral("root")}}));
    QVERIFY(root.leaf()->pushMessage({{QStringLiteral("id"), QStringLiteral("leaf")}}));
    QVERIFY(deepLeaf->pushMessage({{QStringLiteral("id"), QStringLiteral("deep")}}));
    QCOMPARE(sender->texts.size(), 3);
    // Sends are recorded in push order, so the third text belongs to the deep leaf.
    QVERIFY(sender->texts.at(2).contains(QStringLiteral("\"deep\"")));

    sender->answer = false;
    // A false from send is returned by pushMessage.
    QVERIFY(!deepLeaf->pushMessage({{QStringLiteral("id"), QStringLiteral("refused")}}));
}

void TestRPCObject::testPushMessageIsIndentedJson()
{
    TestLeaf leaf;
    const auto sender = std::make_shared<RecordingSender>();
    leaf.setMessageSender(sender);
    // Keys given out of order come out sorted and indented by four spaces with a trailing newline,
    // the indented form of QJsonDocument.
    QVERIFY(leaf.pushMessage({{QStringLiteral("ready"), true}, {QStringLiteral("id"), QStringLiteral("x.y")}}));
    QCOMPARE(sender->texts, QStringList {"{\n    \"id\": \"x.y\",\n    \"ready\": true\n}\n"});
}

void TestRPCObject::testSendWithoutSenderFails()
{
    TestLeaf leaf;
    // With no sender ever set, the push fails.
    QVERIFY(!leaf.pushMessage({{QStringLiteral("id"), QStringLiteral("lost")}}));
    {
        // The only owning pointer lives in this block, so the leaf is left with an expired sender.
        const auto sender = std::make_shared<RecordingSender>();
        leaf.setMessageSender(sender);
    }
    // The sender is gone: the message is dropped, not sent to a dead object.
    QVERIFY(!leaf.pushMessage({{QStringLiteral("id"), QStringLiteral("lost")}}));
}

QTEST_GUILESS_MAIN(TestRPCObject)
#include "TestRPCObject.moc"
