// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QTest>

#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "kescl/serialization/kesJson2SerializationOutputStream.h"
#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationValues.h"

// Lets std::string serve as a QTest data column type for the escaping rows and the expected JSON
// columns.
Q_DECLARE_METATYPE(std::string)

namespace
{

// Writes "a", then fails: what reaches the stream before a failure.
class FailingRecord : public kesSerializable
{
public:
    // Writes one member and then reports failure, which shows what serializeToJsonStream and
    // serializeToJsonText leave behind when a record fails part way.
    bool serialize(kesSerializationIoStream& stream, unsigned int /*flags*/) override
    {
        stream.writer()->writeString("a", "1");
        return false;
    }
};

// A record with a list, written and read through the io stream the way records do it.
class FileList : public kesSerializable
{
public:
    // One method serves both directions. When stream.reader() is set it rebuilds names from
    // childStreams("files"); otherwise it writes each name through its own array-item child. In
    // both directions version goes first through serializeStringValue.
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override
    {
        if (!serializeStringValue(stream, "version", version)) {
            return false;
        }
        if (stream.reader()) {
            // Cleared so that reading into an object that already holds names replaces them
            // instead of appending to them.
            names.clear();
            for (const auto& item : stream.childStreams("files")) {
                Name name;
                if (!name.serialize(*item, flags)) {
                    return false;
                }
                names.push_back(name.name);
            }
            return true;
        }
        for (auto& text : names) {
            Name name;
            name.name = text;
            // true asks for an array item, so a second name under files joins an array instead of
            // replacing the first. A single item is still written as a bare object, as the "one"
            // row shows.
            const auto item = stream.childStream("files", true);
            if (!item || !name.serialize(*item, flags)) {
                return false;
            }
        }
        return true;
    }

    std::string version;
    std::vector<std::string> names;

private:
    class Name : public kesSerializable
    {
    public:
        bool serialize(kesSerializationIoStream& stream, unsigned int /*flags*/) override
        {
            return serializeStringValue(stream, "name", name);
        }
        std::string name;
    };
};

// QVERIFY returns only from this helper, so when the child is null the calling test records the
// failure and carries on.
void writeItem(kesSerializationOutputStream& writer, const std::string& key, bool arrayItem, const std::string& x)
{
    const auto child = writer.child(key, arrayItem);
    QVERIFY(child);
    child->writeString("x", x);
}

} // namespace

class TestkesJson2SerializationOutputStream : public QObject
{
    Q_OBJECT

private slots:
    void testMembersInByteOrder();
    void testEscaping_data();
    void testEscaping();
    void testChildShapes_data();
    void testChildShapes();
    void testChildOnScalarKeyIsRefused();
    void testLaterWriteReplaces();
    void testFlushWritesOnce();
    void testDestroyFlushes();
    void testResetDropsEverything();
    void testWriteDouble();
    void testTypedWrites();
    void testEnumValueMissingFromTable();
    void testFailedRecordLeavesPartialText();
    void testListThroughIoStream_data();
    void testListThroughIoStream();
};

// Members come out sorted by the byte value of their keys, not in write order, so "Z" and "_" come
// before lowercase "a". The writer is flushed when it is destroyed at the end of the block.
void TestkesJson2SerializationOutputStream::testMembersInByteOrder()
{
    std::ostringstream text;
    {
        kesJson2SerializationOutputStream writer;
        writer.bind(&text);
        writer.writeString("type", "create_process");
        writer.writeString("id", "0");
        writer.writeString("a", "x");
        writer.writeString("Z", "y");
        writer.writeString("_", "z");
    }
    QCOMPARE(text.str(), std::string(R"({"Z":"y","_":"z","a":"x","id":"0","type":"create_process"})"));
}

void TestkesJson2SerializationOutputStream::testEscaping_data()
{
    QTest::addColumn<std::string>("value");
    QTest::addColumn<std::string>("json");

    QTest::addRow("slash") << std::string("/opt/x") << std::string(R"("\/opt\/x")");
    QTest::addRow("quote and backslash") << std::string("a\"b\\c") << std::string(R"("a\"b\\c")");
    QTest::addRow("named controls") << std::string("\b\f\n\r\t") << std::string(R"("\b\f\n\r\t")");
    QTest::addRow("other controls") << std::string("\x01\x1f\x7f") << std::string(R"("\u0001\u001f\u007f")");
    QTest::addRow("UTF-8 unchanged") << std::string("caf\xc3\xa9 \xe6\x9d\xb1")
                                     << std::string("\"caf\xc3\xa9 \xe6\x9d\xb1\"");
}

void TestkesJson2SerializationOutputStream::testEscaping()
{
    QFETCH(std::string, value);
    QFETCH(std::string, json);

    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    writer.writeString("k", value);
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), R"({"k":)" + json + "}");
}

// Next to a scalar, one child under a key is an object and two are an array. Without scalars,
// children under a single key replace the root: an array item alone, or two children of either
// kind, make the root an array and drop the key. A single non-array child keeps its key, and
// writing nothing gives {}.
void TestkesJson2SerializationOutputStream::testChildShapes_data()
{
    QTest::addColumn<bool>("scalar");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("arrayItems");
    QTest::addColumn<std::string>("json");

    QTest::addRow("scalar and one array item")
        << true << QStringList {"l"} << true << std::string(R"({"a":"1","l":{"x":"0"}})");
    QTest::addRow("scalar and two array items")
        << true << QStringList {"l", "l"} << true << std::string(R"({"a":"1","l":[{"x":"0"},{"x":"1"}]})");
    QTest::addRow("two array items alone")
        << false << QStringList {"l", "l"} << true << std::string(R"([{"x":"0"},{"x":"1"}])");
    QTest::addRow("one array item alone") << false << QStringList {"l"} << true << std::string(R"([{"x":"0"}])");
    QTest::addRow("one nested record alone")
        << false << QStringList {"c"} << false << std::string(R"({"c":{"x":"0"}})");
    QTest::addRow("two nested records, same key")
        << false << QStringList {"c", "c"} << false << std::string(R"([{"x":"0"},{"x":"1"}])");
    QTest::addRow("array items under two keys")
        << false << QStringList {"b", "a"} << true << std::string(R"({"a":{"x":"1"},"b":{"x":"0"}})");
    QTest::addRow("nothing") << false << QStringList {} << false << std::string("{}");
}

void TestkesJson2SerializationOutputStream::testChildShapes()
{
    QFETCH(bool, scalar);
    QFETCH(QStringList, keys);
    QFETCH(bool, arrayItems);
    QFETCH(std::string, json);

    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    if (scalar) {
        writer.writeString("a", "1");
    }
    // Each child gets its index as x, so the expected text also checks order within an array. Keys
    // b then a come out sorted.
    for (int i = 0; i < keys.size(); ++i) {
        writeItem(writer, keys.at(i).toStdString(), arrayItems, std::to_string(i));
    }
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), json);
}

// A key that already holds a scalar cannot take a child of either kind, while other keys can. No
// bind is needed to build members.
void TestkesJson2SerializationOutputStream::testChildOnScalarKeyIsRefused()
{
    kesJson2SerializationOutputStream writer;
    writer.writeString("k", "1");
    QVERIFY(!writer.child("k", false));
    QVERIFY(!writer.child("k", true));
    QVERIFY(writer.child("other", false));
}

// Writing the same key again replaces both the value and its JSON type without any error.
void TestkesJson2SerializationOutputStream::testLaterWriteReplaces()
{
    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    writer.writeString("k", "1");
    writer.writeBool("k", true);
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), std::string(R"({"k":true})"));
}

// flush fails while nothing is bound. After one success it fails until bind is called again, and
// rebinding keeps the members already written, so the same object is written a second time.
void TestkesJson2SerializationOutputStream::testFlushWritesOnce()
{
    kesJson2SerializationOutputStream unbound;
    QVERIFY(!unbound.flush());

    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    writer.writeString("k", "1");
    QVERIFY(writer.flush());
    QVERIFY(!writer.flush());
    QCOMPARE(text.str(), std::string(R"({"k":"1"})"));

    // Binding again starts a new text.
    writer.bind(&text);
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), std::string(R"({"k":"1"}{"k":"1"})"));
}

// Destruction flushes only if no flush has happened yet. A member written after a flush never
// reaches the text.
void TestkesJson2SerializationOutputStream::testDestroyFlushes()
{
    std::ostringstream text;
    {
        kesJson2SerializationOutputStream writer;
        writer.bind(&text);
        writer.writeString("k", "1");
    }
    QCOMPARE(text.str(), std::string(R"({"k":"1"})"));

    std::ostringstream flushedText;
    {
        kesJson2SerializationOutputStream writer;
        writer.bind(&flushedText);
        writer.flush();
        writer.writeString("late", "1");
    }
    QCOMPARE(flushedText.str(), std::string("{}"));
}

// reset removes both scalars and children, but the stream stays bound, so flush still succeeds and
// writes an empty object.
void TestkesJson2SerializationOutputStream::testResetDropsEverything()
{
    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    writer.writeString("k", "1");
    writeItem(writer, "l", true, "0");
    writer.reset();
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), std::string("{}"));
}

// NaN and infinity throw std::overflow_error instead of returning false, and their keys do not
// appear in the text.
void TestkesJson2SerializationOutputStream::testWriteDouble()
{
    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    QVERIFY(writer.writeDouble("d", 1.5));
    QVERIFY_EXCEPTION_THROWN(writer.writeDouble("nan", std::nan("")), std::overflow_error);
    QVERIFY_EXCEPTION_THROWN(writer.writeDouble("inf", std::numeric_limits<double>::infinity()), std::overflow_error);
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), std::string(R"({"d":1.5})"));
}

// Typed writes store values as JSON strings: bools as "1" and "0", and enums by their name from
// the table. These are the forms the typed reads in the input stream test accept.
void TestkesJson2SerializationOutputStream::testTypedWrites()
{
    std::ostringstream text;
    kesJson2SerializationOutputStream writer;
    writer.bind(&text);
    QVERIFY(writeUIntValue(writer, "u", 4294967295u));
    QVERIFY(writeIntValue(writer, "i", -2147483647 - 1));
    QVERIFY(writeBoolValue(writer, "t", true));
    QVERIFY(writeBoolValue(writer, "f", false));
    QVERIFY(writeEnumValue(writer, "e", AdminTaskType::UpdateApp, adminTaskTypeNames));
    QVERIFY(writer.flush());
    QCOMPARE(text.str(), std::string(R"({"e":"update_app","f":"0","i":"-2147483648","t":"1","u":"4294967295"})"));
}

// A value missing from the name table makes writeEnumValue return false. A result whose type is
// such a value serializes to an empty string.
void TestkesJson2SerializationOutputStream::testEnumValueMissingFromTable()
{
    kesJson2SerializationOutputStream writer;
    QVERIFY(!writeEnumValue(writer, "e", 7, adminTaskTypeNames));

    AdminTaskResult result;
    result.type = static_cast<AdminTaskType>(7);
    QCOMPARE(serializeToJsonText(result), std::string());
}

// serializeToJsonStream reports failure yet leaves the members written before the failure, closed
// as an object, in the stream. serializeToJsonText returns an empty string for the same record.
void TestkesJson2SerializationOutputStream::testFailedRecordLeavesPartialText()
{
    FailingRecord record;
    std::ostringstream text;
    QVERIFY(!serializeToJsonStream(record, text));
    QCOMPARE(text.str(), std::string(R"({"a":"1"})"));
    QCOMPARE(serializeToJsonText(record), std::string());
}

// With no names there is no files member at all; one name gives a bare object and two give an
// array. Reading each text back must return the same version and names.
void TestkesJson2SerializationOutputStream::testListThroughIoStream_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<std::string>("json");

    QTest::addRow("none") << QStringList {} << std::string(R"({"version":"3"})");
    QTest::addRow("one") << QStringList {"a"} << std::string(R"({"files":{"name":"a"},"version":"3"})");
    QTest::addRow("two") << QStringList {"a", "b"}
                         << std::string(R"({"files":[{"name":"a"},{"name":"b"}],"version":"3"})");
}

void TestkesJson2SerializationOutputStream::testListThroughIoStream()
{
    QFETCH(QStringList, names);
    QFETCH(std::string, json);

    FileList list;
    list.version = "3";
    for (const auto& name : names) {
        list.names.push_back(name.toStdString());
    }
    QCOMPARE(serializeToJsonText(list), json);

    FileList read;
    QVERIFY(deserializeFromJsonText(read, json));
    QCOMPARE(read.version, list.version);
    QCOMPARE(read.names, list.names);
}

QTEST_APPLESS_MAIN(TestkesJson2SerializationOutputStream)
#include "TestkesJson2SerializationOutputStream.moc"
