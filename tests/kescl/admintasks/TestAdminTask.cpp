// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <string>

#include <QTest>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/serialization/kesJson2Serialization.h"

// This lets std::string serve as a QTest data column in the read tests.
Q_DECLARE_METATYPE(std::string)

namespace
{

// This is the createProcess object as the serializer writes it: keys in alphabetical order, every
// value a string, booleans as "0" or "1", and slashes escaped as \/.
const std::string createProcessPart
    = R"("createProcess":{"args":"--hidden \"two words\"","asClientUser":"0","exe":"\/opt\/tavora\/tavdesk","wait":"1"})";

// The result is a full task with the shared createProcess part. rest is pasted after the type, so
// it must start with a comma. For example, taskText("create_process", "") ends with
// "type":"create_process"}.
std::string taskText(const std::string& type, const std::string& rest)
{
    return R"({"clientPid":"0",)" + createProcessPart + R"(,"id":"0","type":")" + type + "\"" + rest + "}";
}

} // namespace

class TestAdminTask : public QObject
{
    Q_OBJECT

private slots:
    void testTaskWireText();
    void testResultWireText();
    void testTaskRoundTrip();
    void testReadTask_data();
    void testReadTask();
    void testReadTaskId_data();
    void testReadTaskId();
    void testReadResult_data();
    void testReadResult();
};

// The expected text has sorted keys and string-valued numbers. The flags come out as "1" or "0",
// quotes and slashes are escaped, and the non-ASCII UTF-8 bytes are copied raw. The nested
// updateApp.createProcess that was never set still appears, with empty args and wait "0".
void TestAdminTask::testTaskWireText()
{
    AdminTask task;
    task.type = AdminTaskType::UpdateApp;
    task.id = 7;
    task.clientPid = 4242;
    task.createProcess.exe = "/tmp/setup \xc3\xa9.run";
    task.createProcess.args = "/VERYSILENT \"/DIR=/opt/my app\"";
    task.createProcess.wait = true;
    task.updateApp.createProcessAfterUpdate = true;
    task.updateApp.createProcess.exe = "/opt/tavora/tavdesk";
    task.updateApp.restartServerAfterUpdate = true;

    QCOMPARE(serializeToJsonText(task),
        std::string(R"({"clientPid":"4242",)"
                    R"("createProcess":{"args":"\/VERYSILENT \"\/DIR=\/opt\/my app\"","asClientUser":"0",)"
                    "\"exe\":\"\\/tmp\\/setup \xc3\xa9.run\",\"wait\":\"1\"},"
                    R"("id":"7","type":"update_app",)"
                    R"("updateApp":{"createProcess":{"args":"","asClientUser":"0",)"
                    R"("exe":"\/opt\/tavora\/tavdesk","wait":"0"},)"
                    R"("createProcessAfterUpdate":"1","restartServerAfterUpdate":"1"}})"));
}

// A result writes its error as the constant's text and its exit code as a signed string, with the
// keys sorted.
void TestAdminTask::testResultWireText()
{
    AdminTaskResult result;
    result.type = AdminTaskType::CreateProcess;
    result.id = 3;
    result.error = AdminTaskResult::kErrorSignatureCheckFailure;
    result.createProcess.exitCode = -2;

    QCOMPARE(serializeToJsonText(result),
        std::string(R"({"createProcess":{"exitCode":"-2"},"error":"signature_check_failure","id":"3",)"
                    R"("type":"create_process"})"));
}

// A round trip must keep the largest 32-bit id, a path with quotes and a newline, and the
// asClientUser flag.
void TestAdminTask::testTaskRoundTrip()
{
    AdminTask task;
    task.type = AdminTaskType::UpdateApp;
    task.id = 4294967295u;
    task.createProcess.exe = "C:/x/\"y\"\n";
    task.createProcess.asClientUser = true;
    task.updateApp.createProcess.args = "a b";

    AdminTask read;
    QVERIFY(deserializeFromJsonText(read, serializeToJsonText(task)));
    QCOMPARE(read.type, task.type);
    QCOMPARE(read.id, task.id);
    QCOMPARE(read.createProcess.exe, task.createProcess.exe);
    QCOMPARE(read.createProcess.asClientUser, true);
    QCOMPARE(read.updateApp.createProcess.args, task.updateApp.createProcess.args);
}

// The type column holds the enum as an int: the rows use 0 for create_process and 1 for
// update_app. restart is checked only when the read succeeds.
void TestAdminTask::testReadTask_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("restart");

    QTest::addRow("create task without updateApp") << taskText("create_process", "") << true << 0 << false;
    QTest::addRow("update task") << taskText("update_app",
        R"(,"updateApp":{"createProcess":{"args":"","asClientUser":"0",)"
        R"("exe":"","wait":"0"},"createProcessAfterUpdate":"1",)"
        R"("restartServerAfterUpdate":"1"})")
                                 << true << 1 << true;
    // A missing restartServerAfterUpdate reads as false and the task is still accepted. The same
    // holds for one given as JSON true, so that flag alone is lenient.
    QTest::addRow("updateApp without restart flag")
        << taskText("update_app", R"(,"updateApp":{"createProcessAfterUpdate":"0"})") << true << 1 << false;
    QTest::addRow("updateApp with unreadable restart flag")
        << taskText("update_app", R"(,"updateApp":{"createProcessAfterUpdate":"0","restartServerAfterUpdate":true})")
        << true << 1 << false;
    // createProcessAfterUpdate, by contrast, is required whenever updateApp is present.
    QTest::addRow("updateApp without createProcessAfterUpdate")
        << taskText("update_app", R"(,"updateApp":{"restartServerAfterUpdate":"1"})") << false << 0 << false;
    // A type with trailing words still reads as update_app, but an unknown leading word fails.
    QTest::addRow("type followed by words") << taskText("update_app now please", "") << true << 1 << false;
    QTest::addRow("unknown type") << taskText("delete_everything", "") << false << 0 << false;
    // Inside createProcess a boolean must be a string, so JSON true for wait fails the whole read.
    QTest::addRow("wait as JSON true") << std::string(
        R"({"clientPid":"0","createProcess":{"args":"","asClientUser":"0","exe":"x","wait":true},)"
        R"("id":"0","type":"create_process"})")
                                       << false << 0 << false;
    QTest::addRow("createProcess not an object")
        << std::string(R"({"clientPid":"0","createProcess":"x","id":"0","type":"create_process"})") << false << 0
        << false;
    // A negative id is rejected, and so is a task without clientPid.
    QTest::addRow("negative id") << std::string(R"({"clientPid":"0","id":"-1","type":"create_process"})") << false << 0
                                 << false;
    QTest::addRow("clientPid missing") << std::string(R"({"id":"0","type":"create_process"})") << false << 0 << false;
    // The cut nested object does not count, so the flag it held is not taken as given.
    QTest::addRow("cut inside updateApp") << R"({"clientPid":"0",)" + createProcessPart
            + R"(,"id":"0","type":"update_app","updateApp":{"createProcessAfterUpdate":"1","restartServerAfterUpdate":"1")"
                                          << true << 1 << false;
    // The top level must be an object; a task wrapped in an array is rejected.
    QTest::addRow("array instead of object")
        << std::string(R"([{"clientPid":"0","id":"0","type":"create_process"}])") << false << 0 << false;
}

void TestAdminTask::testReadTask()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);
    QFETCH(int, type);
    QFETCH(bool, restart);

    AdminTask task;
    QCOMPARE(deserializeFromJsonText(task, text), ok);
    if (ok) {
        QCOMPARE(static_cast<int>(task.type), type);
        QCOMPARE(task.updateApp.restartServerAfterUpdate, restart);
    }
}

// An id must be plain decimal digits that fit in 32 bits, with leading zeros allowed. "4294967296"
// is one past the limit. Whitespace, a sign, a fraction, an exponent, hex and the empty string are
// all rejected.
void TestAdminTask::testReadTaskId_data()
{
    QTest::addColumn<std::string>("id");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("expected");

    QTest::addRow("7") << std::string("7") << true << 7u;
    QTest::addRow("leading zeros") << std::string("007") << true << 7u;
    QTest::addRow("largest") << std::string("4294967295") << true << 4294967295u;
    for (const char* id : {"7x", " 7", "7 ", "+7", "7.9", "1e99", "0x10", "4294967296", "99999999999999999999", ""}) {
        QTest::addRow("\"%s\"", id) << std::string(id) << false << 0u;
    }
}

void TestAdminTask::testReadTaskId()
{
    QFETCH(std::string, id);
    QFETCH(bool, ok);
    QFETCH(quint32, expected);

    AdminTask task;
    QCOMPARE(deserializeFromJsonText(task, R"({"clientPid":"0","id":")" + id + R"(","type":"create_process"})"), ok);
    if (ok) {
        QCOMPARE(task.id, expected);
    }
}

// A result needs error. createProcess may be missing, which leaves exitCode at 0, but when present
// its exitCode must be a string.
void TestAdminTask::testReadResult_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<std::string>("error");
    QTest::addColumn<int>("exitCode");

    QTest::addRow("success with exit code")
        << std::string(R"({"createProcess":{"exitCode":"-3"},"error":"","id":"0","type":"create_process"})") << true
        << std::string() << -3;
    QTest::addRow("without createProcess")
        << std::string(R"({"error":"not_available","id":"0","type":"create_process"})") << true
        << std::string("not_available") << 0;
    QTest::addRow("without error") << std::string(R"({"id":"0","type":"update_app"})") << false << std::string() << 0;
    QTest::addRow("exit code as number") << std::string(
        R"({"createProcess":{"exitCode":3},"error":"","id":"0","type":"create_process"})")
                                         << false << std::string() << 0;
}

void TestAdminTask::testReadResult()
{
    QFETCH(std::string, text);
    QFETCH(bool, ok);
    QFETCH(std::string, error);
    QFETCH(int, exitCode);

    AdminTaskResult result;
    QCOMPARE(deserializeFromJsonText(result, text), ok);
    if (ok) {
        QCOMPARE(result.error, error);
        QCOMPARE(result.createProcess.exitCode, exitCode);
    }
}

QTEST_APPLESS_MAIN(TestAdminTask)
#include "TestAdminTask.moc"
