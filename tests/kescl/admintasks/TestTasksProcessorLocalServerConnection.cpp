// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "support/TestFiles.h"

namespace
{

// Tests TasksProcessorLocalServerConnection, which exchanges framed messages over a local socket:
// a 4-byte big-endian body length, then the UTF-8 body. A raw peer writes chosen chunks one at a
// time and waits for a one-byte acknowledgement after each, so the test can count how many
// messages one read delivered. The peer runs either in a thread of this process or in a child
// process started with --raw-peer. serve() pairs such a peer with the server side of a connection,
// while the thread tests drive two connection objects against each other. init() points
// TAV_ADMIN_SOCKET_DIR at a fresh temporary folder and listens there, so each test gets its own
// socket.
constexpr int kWaitMsecs = 10000;

// Also used as the child process's exit code and compared as int; AllAcknowledged is 0, so a
// normal successful exit reads as success.
enum PeerResult
{
    AllAcknowledged = 0,
    Failed = 1,
    ClosedByServer = 2,
};

// Big-endian length, for example 5 becomes 00 00 00 05; it is used alone to build headers whose
// body never follows or that exceed the limit.
QByteArray lengthHeader(quint32 length)
{
    char bytes[4];
    qToBigEndian(length, bytes);
    return QByteArray(bytes, 4);
}

// frame("hello") is 9 bytes: 00 00 00 05, then hello; the split rows below cut it at offsets 2, 3,
// 4 and 6.
QByteArray frame(const QByteArray& body)
{
    return lengthHeader(static_cast<quint32>(body.size())) + body;
}

// Deterministic for a given seed, so a failing row gets the same bytes on every run.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator.bounded(256));
    }
    return bytes;
}

// The far end of a connection, writing raw bytes: one chunk at a time, each only after the
// server acknowledged the previous one with a byte, so every chunk arrives as one piece of data.
int runRawPeer(const QString& path, const QByteArrayList& chunks)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kWaitMsecs)) {
        return Failed;
    }
    for (const auto& chunk : chunks) {
        socket.write(chunk);
        socket.waitForBytesWritten(kWaitMsecs);
        // A failed wait is either a timeout while still connected (Failed) or a close by the
        // server (ClosedByServer).
        while (socket.bytesAvailable() < 1) {
            if (!socket.waitForReadyRead(kWaitMsecs)) {
                return socket.state() == QLocalSocket::ConnectedState ? Failed : ClosedByServer;
            }
        }
        // Consumes exactly one acknowledgement byte, so the next chunk waits for its own.
        socket.read(1);
    }
    socket.disconnectFromServer();
    return AllAcknowledged;
}

/** Starts a raw peer in a thread of this process or in a child process, and reports its result. */
class RawPeer
{
public:
    RawPeer(const QString& kind, const QString& path, const QByteArrayList& chunks)
    {
        // A child process gets the chunks as hex arguments, because raw bytes such as zeros cannot
        // travel in a command line; main() decodes them back.
        if (kind == QLatin1String("process")) {
            QStringList arguments {QStringLiteral("--raw-peer"), path};
            for (const auto& chunk : chunks) {
                arguments << QString::fromLatin1(chunk.toHex());
            }
            // Forwarded channels let the child's output and failures appear in this test's output.
            m_process.setProcessChannelMode(QProcess::ForwardedChannels);
            m_process.start(QCoreApplication::applicationFilePath(), arguments);
        } else {
            // The thread writes m_result through the captured this, which is why the object cannot
            // be copied and the destructor joins the thread.
            m_thread.reset(QThread::create([this, path, chunks] { m_result = runRawPeer(path, chunks); }));
            m_thread->start();
        }
    }
    // Waiting here keeps the thread from outliving m_result and leaves no child process running
    // when a test returns early.
    ~RawPeer()
    {
        if (m_thread) {
            m_thread->wait();
        } else {
            m_process.waitForFinished();
        }
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool isFinished() const
    {
        return m_thread ? m_thread->isFinished() : m_process.state() == QProcess::NotRunning;
    }
    int result() const
    {
        if (m_thread) {
            return m_result;
        }
        // A crashed child counts as Failed; otherwise its exit code is the PeerResult that
        // runRawPeer returned in main().
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : Failed;
    }

private:
    std::unique_ptr<QThread> m_thread;
    QProcess m_process;
    // Read by the test's thread once the peer's thread has finished, a hand-over made inside Qt
    // where the thread checker cannot see it.
    std::atomic<int> m_result {Failed};
};

} // namespace

class TestTasksProcessorLocalServerConnection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testDelivery_data();
    void testDelivery();
    void testOversizedLengthClosesConnection_data();
    void testOversizedLengthClosesConnection();
    void testGarbageProducesNoRecord_data();
    void testGarbageProducesNoRecord();
    void testFrameBytesOnTheWire();
    void testTasksAndResultsBetweenThreads();
    void testLargestMessage();
    void testUnconnected();

private:
    // What serve() saw: the messages in order, the message count after each readyRead, whether the
    // connection reported its close, and the peer's outcome, which stays Failed unless the peer
    // reports otherwise.
    struct Served
    {
        QStringList messages;
        QList<int> messagesAtChunk;
        bool closed = false;
        int peerResult = Failed;
    };

    // Adds each case twice, once per peer kind, with identical expectations for a thread peer and
    // a child-process peer.
    void addPeerRows(
        const char* name, const QByteArrayList& chunks, const QList<int>& counts, const QStringList& messages);
    /** Runs a raw peer against a server-side connection and records what the connection delivered. */
    Served serve(const QString& peerKind, const QByteArrayList& chunks);
    // Returns nullptr when no client connects within kWaitMsecs; the caller deletes the socket it
    // gets.
    QLocalSocket* acceptOne();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLocalServer> m_server;
};

void TestTasksProcessorLocalServerConnection::init()
{
    m_dir = std::make_unique<QTemporaryDir>(TestFiles::socketFolderTemplate());
    QVERIFY(m_dir->isValid());
    // Set before listen(), because adminTasksSocketPath() reads the variable on each call and
    // peers and clients look it up again.
    qputenv("TAV_ADMIN_SOCKET_DIR", m_dir->path().toLocal8Bit());
    m_server = std::make_unique<QLocalServer>();
    QVERIFY2(m_server->listen(adminTasksSocketPath()), qPrintable(m_server->errorString()));
}

void TestTasksProcessorLocalServerConnection::cleanup()
{
    // The server is closed before the temporary folder holding its socket is removed.
    m_server.reset();
    m_dir.reset();
    qunsetenv("TAV_ADMIN_SOCKET_DIR");
}

void TestTasksProcessorLocalServerConnection::addPeerRows(
    const char* name, const QByteArrayList& chunks, const QList<int>& counts, const QStringList& messages)
{
    for (const char* kind : {"thread", "process"}) {
        QTest::addRow("%s, %s", name, kind) << QString::fromLatin1(kind) << chunks << counts << messages;
    }
}

QLocalSocket* TestTasksProcessorLocalServerConnection::acceptOne()
{
    if (!m_server->waitForNewConnection(kWaitMsecs)) {
        return nullptr;
    }
    return m_server->nextPendingConnection();
}

TestTasksProcessorLocalServerConnection::Served TestTasksProcessorLocalServerConnection::serve(
    const QString& peerKind, const QByteArrayList& chunks)
{
    Served served;
    // The peer starts connecting before acceptOne() waits, so the accept finds it pending or
    // arriving.
    RawPeer peer(peerKind, adminTasksSocketPath(), chunks);
    QLocalSocket* socket = acceptOne();
    if (!socket) {
        // No client arrived: the default Served, with peerResult Failed, makes the test fail.
        return served;
    }
    TasksProcessorLocalServerConnection connection(socket);
    connect(&connection, &TasksProcessorLocalServerConnection::messageReceived, this,
        [&](const QString& message) { served.messages << message; });
    connect(&connection, &TasksProcessorLocalServerConnection::connectionClosed, this, [&] { served.closed = true; });
    // Connected after the connection's own slot, so it sees what one piece of data delivered.
    connect(socket, &QLocalSocket::readyRead, this, [&] {
        served.messagesAtChunk << served.messages.size();
        // The acknowledgement goes out only while connected, so after the connection closed the
        // socket the peer sees the close and reports ClosedByServer.
        if (socket->state() == QLocalSocket::ConnectedState) {
            socket->write(".");
        }
    });
    QElapsedTimer timer;
    timer.start();
    // Pumps the event loop in 5 ms steps so the socket's signals run; it gives up after 30
    // seconds.
    while (!peer.isFinished() && timer.elapsed() < 3 * kWaitMsecs) {
        QTest::qWait(5);
    }
    // Whatever the peer's disconnection still brings.
    QTest::qWait(20);
    served.peerResult = peer.result();
    delete socket;
    return served;
}

void TestTasksProcessorLocalServerConnection::testDelivery_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QList<int>>("messagesAtChunk");
    QTest::addColumn<QStringList>("messages");

    const QByteArray hello = frame("hello");
    addPeerRows("whole frame", {hello}, {1}, {"hello"});
    // hello.left(6) is the header plus "h"; the first chunk yields no message and the second
    // yields one, hence {0, 1}.
    addPeerRows("split body", {hello.left(6), hello.mid(6)}, {0, 1}, {"hello"});
    addPeerRows(
        "length, then body in two pieces", {hello.left(4), hello.mid(4, 2), hello.mid(6)}, {0, 0, 1}, {"hello"});
    addPeerRows(
        "several frames in one piece", {frame("one") + frame("two") + frame("three")}, {3}, {"one", "two", "three"});
    addPeerRows("split inside the length", {hello.left(2), hello.mid(2)}, {0, 1}, {"hello"});
    // The second chunk ends hello and carries the first header byte of frame("x"), so hello
    // arrives while a partial length waits for the third chunk.
    addPeerRows("split inside the length, next frame behind",
        {hello.left(3), hello.mid(3) + frame("x").left(1), frame("x").mid(1)}, {0, 1, 2}, {"hello", "x"});
    // A zero-length frame yields no message; the counts 1 then 2 show that reading continued with
    // "after" and "next".
    addPeerRows("empty frame skipped", {frame("") + frame("after"), frame("next")}, {1, 2}, {"after", "next"});
    const QString text = QStringLiteral("Gr\u00fc\u00dfe aus \u6771\u4eac \U0001F35C");
    addPeerRows("characters outside ASCII", {frame(text.toUtf8())}, {1}, {text});
    // Zero bytes stay inside the message and do not end it.
    addPeerRows("zero bytes inside", {frame(QByteArray("a\0b\0", 4)) + frame(QByteArray(3, '\0'))}, {2},
        {QString::fromUtf8("a\0b\0", 4), QString(3, QChar(0))});
}

void TestTasksProcessorLocalServerConnection::testDelivery()
{
    QFETCH(QString, peer);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QList<int>, messagesAtChunk);
    QFETCH(QStringList, messages);

    const Served served = serve(peer, chunks);
    QCOMPARE(served.peerResult, int(AllAcknowledged));
    QCOMPARE(served.messagesAtChunk, messagesAtChunk);
    QCOMPARE(served.messages, messages);
}

void TestTasksProcessorLocalServerConnection::testOversizedLengthClosesConnection_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("peerResult");

    const quint32 limit = TasksProcessorLocalServerConnection::kMaxMessageSize;
    for (const char* kind : {"thread", "process"}) {
        // Only the header arrives, claiming limit + 1 bytes; the connection closes without waiting
        // for a body, and the peer sees ClosedByServer.
        QTest::addRow("one byte over the limit, %s", kind)
            << QString::fromLatin1(kind) << QByteArrayList {lengthHeader(limit + 1) + "abc"} << int(ClosedByServer);
        // The good frame ahead in the same chunk is still delivered as "ok" before the 0xffffffff
        // length closes the connection.
        QTest::addRow("4 GiB, %s", kind) << QString::fromLatin1(kind)
                                         << QByteArrayList {frame("ok") + lengthHeader(0xffffffffu)}
                                         << int(ClosedByServer);
        // A length equal to the limit is accepted: the connection waits for more body, the peer
        // gets its acknowledgement, and closed becomes true from the peer's disconnection.
        QTest::addRow("at the limit waits for the body, %s", kind)
            << QString::fromLatin1(kind) << QByteArrayList {lengthHeader(limit) + "abc"} << int(AllAcknowledged);
    }
}

void TestTasksProcessorLocalServerConnection::testOversizedLengthClosesConnection()
{
    QFETCH(QString, peer);
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, peerResult);

    if (peerResult == ClosedByServer) {
        // Only the closing rows log the warning; declaring it expected keeps it from failing the
        // test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("exceeds the limit")));
    }
    const Served served = serve(peer, chunks);
    QCOMPARE(served.peerResult, peerResult);
    QVERIFY(served.closed);
    // Only the row that begins with frame("ok") delivers a message.
    QCOMPARE(served.messages, chunks.first().startsWith(frame("ok")) ? QStringList {"ok"} : QStringList {});
}

void TestTasksProcessorLocalServerConnection::testGarbageProducesNoRecord_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QByteArrayList>("chunks");

    // Cut off inside a string, so the JSON never completes.
    const QByteArray cutTask = R"({"clientPid":"0","id":"0","type":"create_pro)";
    // Complete JSON whose wait field is a boolean; the test expects the task deserializer to
    // refuse it.
    const QByteArray boolTask
        = R"({"clientPid":"0","createProcess":{"args":"","asClientUser":"0","exe":"x","wait":true},"id":"0",)"
          R"("type":"create_process"})";
    for (const char* kind : {"thread", "process"}) {
        const QString peer = QString::fromLatin1(kind);
        // Random bytes read as a header usually claim a huge length, so the server may close; both
        // peer outcomes are accepted below.
        QTest::addRow("random bytes, %s", kind) << peer << QByteArrayList {randomBytes(4096, 1), randomBytes(512, 2)};
        QTest::addRow("frames of random bytes, %s", kind)
            << peer << QByteArrayList {frame(randomBytes(300, 3)) + frame(randomBytes(7, 4)), frame(randomBytes(1, 5))};
        QTest::addRow("frames of broken tasks, %s", kind)
            << peer << QByteArrayList {frame(cutTask), frame(boolTask), frame("{}"), frame("[]"), frame("null")};
    }
}

void TestTasksProcessorLocalServerConnection::testGarbageProducesNoRecord()
{
    QFETCH(QString, peer);
    QFETCH(QByteArrayList, chunks);

    const Served served = serve(peer, chunks);
    QVERIFY(served.peerResult == AllAcknowledged || served.peerResult == ClosedByServer);
    // Whatever did arrive as a message must not parse as an AdminTask.
    for (const auto& message : served.messages) {
        AdminTask task;
        QVERIFY2(!deserializeFromJsonText(task, message.toStdString()), qPrintable(message));
    }
}

void TestTasksProcessorLocalServerConnection::testFrameBytesOnTheWire()
{
    QLocalSocket client;
    client.connectToServer(adminTasksSocketPath());
    QVERIFY(client.waitForConnected(kWaitMsecs));
    std::unique_ptr<QLocalSocket> socket(acceptOne());
    QVERIFY(socket);
    TasksProcessorLocalServerConnection connection(socket.get());
    QVERIFY(connection.isConnected());

    // ü and ß take two bytes each in UTF-8, so 5 characters make 7 bytes: header 00 00 00 07 plus
    // the body, 11 bytes in all.
    QVERIFY(connection.sendMessage(QStringLiteral("Gr\u00fc\u00dfe")));
    QVERIFY(connection.waitForBytesWritten(kWaitMsecs));
    // The literal is split after \x9f because e is a hex digit and would otherwise join the
    // escape.
    const QByteArray expected("\x00\x00\x00\x07Gr\xc3\xbc\xc3\x9f"
                              "e",
        11);
    QByteArray received;
    // The 11 bytes may come in several reads.
    while (received.size() < expected.size() && client.waitForReadyRead(kWaitMsecs)) {
        received += client.readAll();
    }
    QCOMPARE(received, expected);
}

void TestTasksProcessorLocalServerConnection::testTasksAndResultsBetweenThreads()
{
    QStringList results;
    // Set last by the client's thread: the results are read only after it, and the thread checker
    // sees the hand-over (QThread's own end is signalled inside Qt, out of its sight).
    std::atomic<bool> clientDone {false};
    // The client creates its socket and connection on its own thread, so its blocking waits drive
    // them there while the main thread serves.
    std::unique_ptr<QThread> client(QThread::create([&results, &clientDone] {
        const auto done = qScopeGuard([&clientDone] { clientDone = true; });
        QLocalSocket socket;
        TasksProcessorLocalServerConnection connection(&socket);
        socket.connectToServer(adminTasksSocketPath());
        if (!connection.waitForConnected(kWaitMsecs)) {
            return;
        }
        for (std::uint32_t id : {1u, 2u}) {
            AdminTask task;
            task.id = id;
            task.createProcess.exe = "/bin/true";
            connection.sendMessage(QString::fromStdString(serializeToJsonText(task)));
        }
        connection.waitForBytesWritten(kWaitMsecs);
        // Both results come in one piece; the second must be found without new data.
        results << connection.waitForMessage(kWaitMsecs) << connection.waitForMessage(kWaitMsecs);
    }));
    client->start();

    std::unique_ptr<QLocalSocket> socket(acceptOne());
    QVERIFY(socket);
    TasksProcessorLocalServerConnection connection(socket.get());
    QList<AdminTask> tasks;
    // The server answers only after both tasks have arrived, so the two results are written back
    // to back and reach the client in one piece.
    connect(&connection, &TasksProcessorLocalServerConnection::messageReceived, this, [&](const QString& message) {
        AdminTask task;
        QVERIFY(deserializeFromJsonText(task, message.toStdString()));
        tasks << task;
        if (tasks.size() < 2) {
            return;
        }
        for (const auto& done : tasks) {
            AdminTaskResult result;
            result.type = done.type;
            result.id = done.id;
            // exitCode is id × 10, giving 10 and 20, which the checks below match per result.
            result.createProcess.exitCode = static_cast<std::int32_t>(done.id) * 10;
            connection.sendMessage(QString::fromStdString(serializeToJsonText(result)));
        }
    });
    // This pumps the main thread's events, so the server side reads tasks and writes results while
    // the client thread blocks.
    QTRY_VERIFY_WITH_TIMEOUT(clientDone, 3 * kWaitMsecs);
    QVERIFY(client->wait(kWaitMsecs));

    QCOMPARE(results.size(), 2);
    for (int i = 0; i < 2; ++i) {
        AdminTaskResult result;
        QVERIFY2(deserializeFromJsonText(result, results.at(i).toStdString()), qPrintable(results.at(i)));
        QCOMPARE(result.id, std::uint32_t(i + 1));
        QCOMPARE(result.createProcess.exitCode, (i + 1) * 10);
    }
}

void TestTasksProcessorLocalServerConnection::testLargestMessage()
{
    const int limit = static_cast<int>(TasksProcessorLocalServerConnection::kMaxMessageSize);
    bool sentLargest = false;
    bool refusedLarger = false;
    // The refused send logs this warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not sent: the limit")));
    std::unique_ptr<QThread> client(QThread::create([&] {
        QLocalSocket socket;
        TasksProcessorLocalServerConnection connection(&socket);
        socket.connectToServer(adminTasksSocketPath());
        if (!connection.waitForConnected(kWaitMsecs)) {
            return;
        }
        // Two bytes each in UTF-8: one character more than half the limit is too long.
        refusedLarger = !connection.sendMessage(QString(limit / 2 + 1, QChar(0xe9)));
        // limit ASCII characters encode to exactly limit bytes, the largest body accepted.
        sentLargest = connection.sendMessage(QString(limit, QLatin1Char('x')));
        // Marks the last message, so the server can wait for exactly two.
        connection.sendMessage(QStringLiteral("end"));
        // Each wait flushes more of the large message; the loop ends when nothing is left to write
        // or the socket drops.
        while (connection.isConnected() && connection.waitForBytesWritten(kWaitMsecs)) {
        }
        // Blocks until the server's "bye" arrives, so the client stays connected until the server
        // has read both messages.
        connection.waitForMessage(kWaitMsecs);
    }));
    client->start();

    std::unique_ptr<QLocalSocket> socket(acceptOne());
    QVERIFY(socket);
    TasksProcessorLocalServerConnection connection(socket.get());
    QStringList messages;
    connect(&connection, &TasksProcessorLocalServerConnection::messageReceived, this,
        [&](const QString& message) { messages << message; });
    // The largest message and "end"; the refused message never reached the wire.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 3 * kWaitMsecs);
    connection.sendMessage(QStringLiteral("bye"));
    QTRY_VERIFY_WITH_TIMEOUT(client->isFinished(), 3 * kWaitMsecs);

    QVERIFY(refusedLarger);
    QVERIFY(sentLargest);
    QCOMPARE(messages.first().size(), limit);
    QCOMPARE(messages.last(), QStringLiteral("end"));
}

void TestTasksProcessorLocalServerConnection::testUnconnected()
{
    // Two cases: a socket that never connected, and no socket at all. Both must refuse sends and
    // return empty reads.
    QLocalSocket socket;
    TasksProcessorLocalServerConnection connection(&socket);
    QVERIFY(!connection.isConnected());
    QVERIFY(!connection.sendMessage(QStringLiteral("x")));
    QVERIFY(connection.readMessage().isEmpty());
    QVERIFY(connection.waitForMessage(10).isEmpty());

    TasksProcessorLocalServerConnection without(nullptr);
    QVERIFY(!without.isConnected());
    QVERIFY(!without.sendMessage(QStringLiteral("x")));
    QVERIFY(without.waitForMessage(10).isEmpty());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Child mode for RawPeer: argv[2] is the socket path and each later argument is one hex chunk;
    // the returned PeerResult becomes the exit code.
    if (argc > 2 && std::strcmp(argv[1], "--raw-peer") == 0) {
        QByteArrayList chunks;
        for (int i = 3; i < argc; ++i) {
            chunks << QByteArray::fromHex(argv[i]);
        }
        return runRawPeer(QString::fromLocal8Bit(argv[2]), chunks);
    }
    // The test is run by hand instead of through a test main macro, so the raw-peer mode above can
    // take precedence.
    TestTasksProcessorLocalServerConnection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestTasksProcessorLocalServerConnection.moc"
