// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <sstream>
#include <string>

#include <QTest>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "kescl/serialization/kesJson2SerializationInputStream.h"
#include "kescl/serialization/kesSerializationValues.h"

// Lets std::string serve as a QTest data column type, so the _data functions below can add
// std::string columns and QFETCH can read them back.
Q_DECLARE_METATYPE(std::string)

namespace
{

// The istringstream is a local that dies when this returns, so any later read from the reader
// depends on bind having taken all it needs from the stream beforehand.
bool bindText(kesJson2SerializationInputStream& reader, const std::string& text)
{
    std::istringstream stream(text);
    return reader.bind(&stream);
}

// Builds depth copies of open, then inner, then depth copies of close; for example, open "[" with
// close "]", depth 2 and inner "[]" gives "[[[]]]", which is three levels. An empty close leaves
// the text unclosed.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner)
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Returns false for any value that is not an object, so a bind that left null or an array reports
// no members at all.
bool hasMember(const picojson::value& value, const std::string& key)
{
    return value.is<picojson::object>() && value.get<picojson::object>().count(key) != 0;
}

// Reads member "v" of text into a field holding untouched; a failed read must leave it so.
template <typename T, typename Read>
void checkTypedRead(const std::string& text, Read read, bool ok, T expected, T untouched)
{
    kesJson2SerializationInputStream reader;
    QVERIFY(bindText(reader, text));
    // The untouched value differs from every expected success value used by the callers, so a read
    // that writes on failure, or does not write on success, shows in the comparison below.
    T field = untouched;
    // The read must return whether the member was found and converted. The field must then hold
    // expected after a success and still hold untouched after a failure.
    QCOMPARE(read(reader, "v", field), ok);
    QCOMPARE(field, ok ? expected : untouched);
}

} // namespace

class TestkesJson2SerializationInputStream : public QObject
{
    Q_OBJECT

private slots:
    void testReadUIntValue_data();
    void testReadUIntValue();
    void testReadIntValue_data();
    void testReadIntValue();
    void testReadBoolValue_data();
    void testReadBoolValue();
    void testReadEnumValue_data();
    void testReadEnumValue();
    void testScalarNeedsItsJsonType();
    void testEmptyKeyReadsOwnValue();
    void testSlashReadsBack();
    void testChild();
    void testChildren_data();
    void testChildren();
    void testNestingDepth_data();
    void testNestingDepth();
    void testDeepTextFailsRecord();
    void testMemberCountsOnlyWhenComplete_data();
    void testMemberCountsOnlyWhenComplete();
    void testRecordFromCutText_data();
    void testRecordFromCutText();
};

// Unsigned values travel as JSON strings, and a bare JSON number fails. The rows expect leading
// digits to be enough and trailing text to be ignored. A leading blank is skipped, a minus sign is
// refused even after a blank, and anything above 4294967295 is refused rather than wrapped.
void TestkesJson2SerializationInputStream::testReadUIntValue_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("value");

    QTest::addRow("digits") << std::string(R"({"v":"12"})") << true << 12u;
    QTest::addRow("text after the digits") << std::string(R"({"v":"12abc"})") << true << 12u;
    QTest::addRow("leading blank") << std::string(R"({"v":" 7"})") << true << 7u;
    // 4294967295 is the largest 32-bit unsigned value; one more, on the too large row, must fail.
    QTest::addRow("largest") << std::string(R"({"v":"4294967295"})") << true << 4294967295u;
    QTest::addRow("letters") << std::string(R"({"v":"abc"})") << false << 0u;
    QTest::addRow("empty text") << std::string(R"({"v":""})") << false << 0u;
    QTest::addRow("JSON number") << std::string(R"({"v":12})") << false << 0u;
    QTest::addRow("negative") << std::string(R"({"v":"-1"})") << false << 0u;
    QTest::addRow("negative after blank") << std::string(R"({"v":" -7"})") << false << 0u;
    QTest::addRow("too large") << std::string(R"({"v":"4294967296"})") << false << 0u;
    QTest::addRow("missing key") << std::string(R"({"w":"1"})") << false << 0u;
    QTest::addRow("null") << std::string(R"({"v":null})") << false << 0u;
}

void TestkesJson2SerializationInputStream::testReadUIntValue()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);
    QFETCH(uint, value);

    // The failure rows compare against 77, not against their 0 column, because checkTypedRead
    // expects the untouched value after a failed read.
    checkTypedRead<std::uint32_t>(text, readUIntValue, ok, value, 77u);
}

void TestkesJson2SerializationInputStream::testReadIntValue_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::addRow("negative") << std::string(R"({"v":"-5"})") << true << -5;
    // The value is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int before it is negated.
    QTest::addRow("smallest") << std::string(R"({"v":"-2147483648"})") << true << -2147483647 - 1;
    // 2147483648 is one past the largest 32-bit int, so it must be refused rather than wrapped to
    // a negative number.
    QTest::addRow("too large") << std::string(R"({"v":"2147483648"})") << false << 0;
    QTest::addRow("sign only") << std::string(R"({"v":"-"})") << false << 0;
    QTest::addRow("JSON number") << std::string(R"({"v":-5})") << false << 0;
}

void TestkesJson2SerializationInputStream::testReadIntValue()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);
    QFETCH(int, value);

    checkTypedRead<std::int32_t>(text, readIntValue, ok, value, 77);
}

// Only the texts "1" and "0" count as booleans here. The word true and a JSON boolean are both
// refused, unlike readBool, which takes a JSON boolean (see testScalarNeedsItsJsonType).
void TestkesJson2SerializationInputStream::testReadBoolValue_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("value");

    QTest::addRow("1") << std::string(R"({"v":"1"})") << true << true;
    QTest::addRow("0") << std::string(R"({"v":"0"})") << true << false;
    QTest::addRow("text true") << std::string(R"({"v":"true"})") << false << false;
    QTest::addRow("2") << std::string(R"({"v":"2"})") << false << false;
    QTest::addRow("JSON true") << std::string(R"({"v":true})") << false << false;
}

void TestkesJson2SerializationInputStream::testReadBoolValue()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);
    QFETCH(bool, value);

    // Start from the opposite of the expected value so that a read which does nothing shows.
    checkTypedRead<bool>(text, readBoolValue, ok, value, !value);
}

// The rows expect the names in adminTaskTypeNames to map update_app to 1 and create_process to 0.
// Matching is case sensitive and a leading blank is skipped. Words after a blank are ignored, but
// a name that runs straight into more letters is refused.
void TestkesJson2SerializationInputStream::testReadEnumValue_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::addRow("name") << std::string(R"({"v":"update_app"})") << true << 1;
    QTest::addRow("name then words") << std::string(R"({"v":"update_app and more"})") << true << 1;
    QTest::addRow("leading blank") << std::string(R"({"v":" create_process"})") << true << 0;
    QTest::addRow("capital letters") << std::string(R"({"v":"UPDATE_APP"})") << false << 0;
    QTest::addRow("longer word") << std::string(R"({"v":"update_apps"})") << false << 0;
    QTest::addRow("empty text") << std::string(R"({"v":""})") << false << 0;
    QTest::addRow("JSON number") << std::string(R"({"v":1})") << false << 0;
}

void TestkesJson2SerializationInputStream::testReadEnumValue()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);
    QFETCH(int, value);

    // The lambda binds the name table, so checkTypedRead can call it with the same three arguments
    // it passes to the other typed reads.
    checkTypedRead<int>(
        text,
        [](auto& in, const std::string& key, int& field) { return readEnumValue(in, key, field, adminTaskTypeNames); },
        ok, value, 77);
}

// A read fails when the JSON type differs, even if the text would convert: the string "1.5" is not
// a double and the number 1.5 is not a string. A failed readString leaves its target empty.
void TestkesJson2SerializationInputStream::testScalarNeedsItsJsonType()
{
    kesJson2SerializationInputStream reader;
    QVERIFY(bindText(reader, R"({"s":"1.5","n":1.5,"b":true})"));
    std::string text;
    double number = 0;
    bool flag = false;

    QVERIFY(!reader.readString("n", text));
    QVERIFY(!reader.readDouble("s", number));
    QVERIFY(!reader.readBool("s", flag));
    QVERIFY(text.empty());

    QVERIFY(reader.readString("s", text));
    QVERIFY(reader.readDouble("n", number));
    QVERIFY(reader.readBool("b", flag));
    QCOMPARE(text, std::string("1.5"));
    QCOMPARE(number, 1.5);
    QVERIFY(flag);
}

// An empty key reads the stream's own value instead of a member. It therefore fails on the object
// root but returns "x" on the child bound to the string member.
void TestkesJson2SerializationInputStream::testEmptyKeyReadsOwnValue()
{
    kesJson2SerializationInputStream reader;
    QVERIFY(bindText(reader, R"({"s":"x"})"));
    std::string text;
    QVERIFY(!reader.readString("", text));

    const auto child = reader.child("s");
    QVERIFY(child);
    QVERIFY(child->readString("", text));
    QCOMPARE(text, std::string("x"));
}

// JSON allows an escaped slash, and the output stream writes slashes that way, so reading must
// turn it back into a plain slash.
void TestkesJson2SerializationInputStream::testSlashReadsBack()
{
    kesJson2SerializationInputStream reader;
    QVERIFY(bindText(reader, R"({"p":"\/opt\/tavora"})"));
    std::string text;
    QVERIFY(reader.readString("p", text));
    QCOMPARE(text, std::string("/opt/tavora"));
}

// child succeeds for any present member, even a number. It fails for a missing key and when the
// reader's own value is an array instead of an object.
void TestkesJson2SerializationInputStream::testChild()
{
    kesJson2SerializationInputStream reader;
    QVERIFY(bindText(reader, R"({"o":{"x":"1"},"n":3})"));
    QVERIFY(reader.child("o"));
    QVERIFY(reader.child("n"));
    QVERIFY(!reader.child("missing"));

    kesJson2SerializationInputStream array;
    QVERIFY(bindText(array, R"([{"x":"1"}])"));
    QVERIFY(!array.child("x"));

    // A child keeps its own copy and outlives its parent.
    std::shared_ptr<kesSerializationInputStream> orphan;
    {
        kesJson2SerializationInputStream parent;
        QVERIFY(bindText(parent, R"({"o":{"x":"1"}})"));
        orphan = parent.child("o");
    }
    std::string text;
    QVERIFY(orphan->readString("x", text));
    QCOMPARE(text, std::string("1"));
}

// children treats one object under the key as a one-item list and an array as one item per
// element. A missing key gives none. When the reader's own value is itself an array the key is
// ignored, and a text own value gives none.
void TestkesJson2SerializationInputStream::testChildren_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("key");
    QTest::addColumn<QStringList>("xs");

    QTest::addRow("member is one object") << std::string(R"({"l":{"x":"a"}})") << std::string("l") << QStringList {"a"};
    QTest::addRow("member is an array") << std::string(R"({"l":[{"x":"a"},{"x":"b"}]})") << std::string("l")
                                        << QStringList {"a", "b"};
    QTest::addRow("member missing") << std::string(R"({"m":{"x":"a"}})") << std::string("l") << QStringList {};
    QTest::addRow("own value is an array, any key")
        << std::string(R"([{"x":"a"},{"x":"b"}])") << std::string("whatever") << QStringList {"a", "b"};
    QTest::addRow("own value is a text") << std::string(R"("l")") << std::string("l") << QStringList {};
}

void TestkesJson2SerializationInputStream::testChildren()
{
    QFETCH(std::string, text);
    QFETCH(std::string, key);
    QFETCH(QStringList, xs);

    kesJson2SerializationInputStream reader;
    QVERIFY(bindText(reader, text));
    QStringList read;
    // Each child is read for member x in turn, so comparing the lists also checks that array order
    // is kept.
    for (const auto& child : reader.children(key)) {
        std::string x;
        QVERIFY(child->readString("x", x));
        read << QString::fromStdString(x);
    }
    QCOMPARE(read, xs);
}

void TestkesJson2SerializationInputStream::testNestingDepth_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");

    // limit - 1 wrappers around an empty container give exactly limit levels, and one more wrapper
    // goes past it. With a limit of 4, "[[[[]]]]" passes and "[[[[[]]]]]" fails. Each mixed
    // wrapper adds two levels, an array and an object.
    const auto limit = static_cast<int>(kesJson2SerializationInputStream::kMaxNestingDepth);
    QTest::addRow("objects at the limit") << nested(R"({"o":)", "}", limit - 1, "{}") << true;
    QTest::addRow("objects one deeper") << nested(R"({"o":)", "}", limit, "{}") << false;
    QTest::addRow("arrays at the limit") << nested("[", "]", limit - 1, "[]") << true;
    QTest::addRow("arrays one deeper") << nested("[", "]", limit, "[]") << false;
    QTest::addRow("mixed one deeper") << nested(R"([{"o":)", "}]", limit / 2, "[]") << false;
    // The 100000-level rows check that text far past the limit, whether closed or left open, just
    // makes bind fail.
    QTest::addRow("100000 objects") << nested(R"({"o":)", "}", 100000, "{}") << false;
    QTest::addRow("100000 arrays, unclosed") << nested("[", "", 100000, "") << false;
}

void TestkesJson2SerializationInputStream::testNestingDepth()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);

    kesJson2SerializationInputStream reader;
    QCOMPARE(bindText(reader, text), ok);
    // After a depth failure the reader's value is expected to be null. In contrast, cut text keeps
    // the members read so far (see testMemberCountsOnlyWhenComplete).
    QCOMPARE(reader.value().is<picojson::null>(), !ok);
}

// The same record passes with an empty array under member x and fails once that member nests 1000
// arrays, so the depth limit applies to the whole text of a record.
void TestkesJson2SerializationInputStream::testDeepTextFailsRecord()
{
    const std::string head = R"({"clientPid":"0","id":"0","type":"create_process","x":)";
    AdminTask task;
    QVERIFY(deserializeFromJsonText(task, head + "[]}"));
    QVERIFY(!deserializeFromJsonText(task, head + nested("[", "]", 1000, "") + "}"));
}

// A failed bind still keeps every member parsed in full before the fault and drops the member
// being parsed when it happened. A number reaching the end of text counts as incomplete because
// more digits could follow, while a blank ends it. 1e999 is out of double range, so it stops the
// parse and b is lost too.
void TestkesJson2SerializationInputStream::testMemberCountsOnlyWhenComplete_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::addRow("closing brace missing")
        << std::string(R"({"a":"1","b":"2")") << QStringList {"a", "b"} << QStringList {};
    QTest::addRow("cut inside a text") << std::string(R"({"a":"1","b":"http://host/fi)") << QStringList {"a"}
                                       << QStringList {"b"};
    QTest::addRow("cut inside an escape")
        << std::string(R"({"a":"1","b":"x\u00)") << QStringList {"a"} << QStringList {"b"};
    QTest::addRow("cut inside a nested object")
        << std::string(R"({"a":"1","c":{"d":"2","e":"3")") << QStringList {"a"} << QStringList {"c"};
    QTest::addRow("cut inside an array") << std::string(R"({"a":"1","l":[{"x":"1"},{"x":"2"})") << QStringList {"a"}
                                         << QStringList {"l"};
    QTest::addRow("number running into the end")
        << std::string(R"({"a":"1","n":30)") << QStringList {"a"} << QStringList {"n"};
    QTest::addRow("number ended by a blank")
        << std::string(R"({"a":"1","n":30 )") << QStringList {"a", "n"} << QStringList {};
    QTest::addRow("number out of range") << std::string(R"({"a":"1","n":1e999,"b":"2"})") << QStringList {"a"}
                                         << QStringList {"n", "b"};
    QTest::addRow("syntax error after a member")
        << std::string(R"({"a":"1","b":tru})") << QStringList {"a"} << QStringList {"b"};
}

void TestkesJson2SerializationInputStream::testMemberCountsOnlyWhenComplete()
{
    QFETCH(std::string, text);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    kesJson2SerializationInputStream reader;
    // bind itself must still report failure; only reader.value() holds the part that was kept.
    QVERIFY(!bindText(reader, text));
    for (const auto& key : present) {
        QVERIFY2(hasMember(reader.value(), key.toStdString()), qPrintable(key));
    }
    for (const auto& key : absent) {
        QVERIFY2(!hasMember(reader.value(), key.toStdString()), qPrintable(key));
    }
}

void TestkesJson2SerializationInputStream::testRecordFromCutText_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");

    // A record can be read from cut text when every member it needs was complete. Dropping only
    // the closing brace works, but cutting into the type string leaves type incomplete, so it is
    // dropped. An out-of-range number breaks the record when it comes first, because parsing stops
    // before the real members, but not when it comes last.
    const std::string task
        = R"({"clientPid":"0","createProcess":{"args":"","asClientUser":"0","exe":"\/bin\/true","wait":"1"},)"
          R"("id":"0","type":"create_process"})";
    QTest::addRow("whole") << task << true;
    QTest::addRow("closing brace missing") << task.substr(0, task.size() - 1) << true;
    QTest::addRow("cut inside the last text") << task.substr(0, task.size() - 5) << false;
    QTest::addRow("number too large for a double first") << R"({"n":1e999,)" + task.substr(1) << false;
    QTest::addRow("number too large for a double last") << task.substr(0, task.size() - 1) + R"(,"n":-1e999})" << true;
    // Empty text and text that is not JSON leave nothing to keep, so the record fails.
    QTest::addRow("empty text") << std::string() << false;
    QTest::addRow("not JSON") << std::string("type=create_process") << false;
}

void TestkesJson2SerializationInputStream::testRecordFromCutText()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);

    AdminTask task;
    QCOMPARE(deserializeFromJsonText(task, text), ok);
}

// Runs the slots without creating an application object, since none of the tests needs an event
// loop.
QTEST_APPLESS_MAIN(TestkesJson2SerializationInputStream)
#include "TestkesJson2SerializationInputStream.moc"
