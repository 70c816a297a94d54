// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

#include "corelink/AbstractDownload.h"
#include "kescl/data/qt/DownloadDataIstreamByUrlProvider.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "support/FakeDownload.h"
#include "support/TestDownloadServer.h"

namespace
{
using Framing = TestDownloadServer::Framing;

// Drains the stream from its current position to its end into a QByteArray, so a body can be
// compared byte for byte with what the server was told to send; a null stream gives an empty
// array.
QByteArray readAll(std::istream* stream)
{
    if (!stream) {
        return QByteArray();
    }
    // Reading through istreambuf_iterator takes raw bytes, so whitespace in a generated body is
    // kept rather than skipped.
    const std::string text {std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
    // The size is narrowed to int for QByteArray; the bodies in these tests stay at or below
    // 200000 bytes.
    return QByteArray(text.data(), int(text.size()));
}

// retrieve on a thread of its own; the main thread meanwhile runs the downloads.
bool retrieveOnWorker(DownloadDataIstreamByUrlProvider& provider)
{
    // done is atomic because the worker writes it while this thread polls it; result is read only
    // after join, which orders the worker's write before that read.
    std::atomic<bool> done {false};
    bool result = false;
    std::thread worker([&]() {
        result = provider.retrieve();
        done = true;
    });
    // Events are pumped in slices of at most 50 ms, so done is rechecked soon after the worker
    // sets it; a bare join here would block the thread the downloads run on.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    worker.join();
    return result;
}

// Lets each data row run the same checks with retrieve called either on this thread or on a
// worker.
bool retrieve(DownloadDataIstreamByUrlProvider& provider, bool onWorker)
{
    return onWorker ? retrieveOnWorker(provider) : provider.retrieve();
}
} // namespace

// Drives the provider against a local test server and against fake downloads, checking bodies,
// errors, aborts from other threads, reuse and URL text.
class TestDownloadDataIstreamByUrlProvider : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh server and factory; a server that does not start, or a factory
    // without its module, fails the test before any download is tried.
    void init();
    void cleanup();
    void testRetrieveBody_data();
    void testRetrieveBody();
    void testWithoutPluginFailsAtOnce_data();
    void testWithoutPluginFailsAtOnce();
    void testFailedDownloadGivesItsError();
    void testAbortDuringSlowBody();
    void testRetrieveAgainAfterAbort();
    void testReplacedDownloadIsNotHeard();
    void testUrlInReadableForm();

private:
    std::unique_ptr<TestDownloadServer> m_server;
    std::unique_ptr<FetchcoreTestFactory> m_factory;
};

void TestDownloadDataIstreamByUrlProvider::init()
{
    m_server = std::make_unique<TestDownloadServer>();
    QVERIFY(m_server->start());
    m_factory = std::make_unique<FetchcoreTestFactory>();
    QVERIFY(m_factory->hasModule());
}

void TestDownloadDataIstreamByUrlProvider::cleanup()
{
    m_factory.reset();
    m_server.reset();
    // Objects whose deletion was posted with deleteLater are destroyed now, inside this test
    // function, instead of lingering into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rows combine the thread retrieve runs on with the server's framing: a declared length, chunked
// with no declared length, or a body ending when the connection closes; the last row checks a
// zero-byte body.
void TestDownloadDataIstreamByUrlProvider::testRetrieveBody_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addColumn<int>("framing");
    QTest::addColumn<qint64>("size");
    QTest::addRow("main thread, sized body") << false << int(Framing::ContentLength) << qint64(200000);
    QTest::addRow("main thread, chunked body of unknown size") << false << int(Framing::Chunked) << qint64(70000);
    QTest::addRow("worker thread, sized body") << true << int(Framing::ContentLength) << qint64(200000);
    QTest::addRow("worker thread, body up to the connection's end")
        << true << int(Framing::ConnectionClose) << qint64(5000);
    QTest::addRow("empty body") << true << int(Framing::ContentLength) << qint64(0);
}

void TestDownloadDataIstreamByUrlProvider::testRetrieveBody()
{
    QFETCH(bool, onWorker);
    QFETCH(int, framing);
    QFETCH(qint64, size);
    TestDownloadServer::Response response;
    response.framing = Framing(framing);
    // The expected bytes come from generatedBody(0, size), so the final comparison checks content
    // as well as length.
    response.body = TestDownloadServer::generatedBody(0, size);
    m_server->setResponse(QStringLiteral("/check"), response);
    DownloadDataIstreamByUrlProvider provider(m_factory->factory(), m_server->url(QStringLiteral("/check")));
    QVERIFY(retrieve(provider, onWorker));
    // Success must leave error code 0 and a stream; readAll then compares every byte, and for the
    // empty row both sides are empty arrays.
    QCOMPARE(provider.error().code, 0);
    QVERIFY(provider.stream());
    QCOMPARE(readAll(provider.stream()), response.body);
}

void TestDownloadDataIstreamByUrlProvider::testWithoutPluginFailsAtOnce_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addRow("main thread") << false;
    QTest::addRow("worker thread") << true;
}

void TestDownloadDataIstreamByUrlProvider::testWithoutPluginFailsAtOnce()
{
    QFETCH(bool, onWorker);
    // Unlike the factory from init, which must have its module, this one is built with false, so
    // retrieve has no plugin to start a download with.
    FetchcoreTestFactory none(false);
    DownloadDataIstreamByUrlProvider provider(none.factory(), m_server->url(QStringLiteral("/check")));
    // On the main thread the failure is signalled before the wait begins: it must still end it.
    QVERIFY(!retrieve(provider, onWorker));
    // This failure has code 2, category GenericError and no error text, unlike a failed download,
    // which does carry text.
    QCOMPARE(provider.error().code, 2);
    QCOMPARE(provider.error().category, QByteArray("GenericError"));
    // The source file is named within the project: no folder of the machine that built it.
    const QByteArray location = provider.error().location;
    QVERIFY2(location.startsWith("src/kescl/data/qt/DownloadDataIstreamByUrlProvider.cpp,"), location.constData());
    QVERIFY(provider.errorText().empty());
    QVERIFY(!provider.stream());
    // No request headers reached the server: the failure happens before any connection is made.
    QVERIFY(m_server->requestHeaders().isEmpty());
}

void TestDownloadDataIstreamByUrlProvider::testFailedDownloadGivesItsError()
{
    TestDownloadServer::Response response;
    response.status = 500;
    response.body = "broken";
    m_server->setResponse(QStringLiteral("/check"), response);
    DownloadDataIstreamByUrlProvider provider(m_factory->factory(), m_server->url(QStringLiteral("/check")));
    QVERIFY(!provider.retrieve());
    // Only a nonzero code is required, not a particular one; the 500 response's body is not kept
    // as a stream.
    QVERIFY(provider.error().code != 0);
    QVERIFY(!provider.errorText().empty());
    QVERIFY(!provider.stream());
}

void TestDownloadDataIstreamByUrlProvider::testAbortDuringSlowBody()
{
    TestDownloadServer::Response response;
    // With a size of 1 << 20 (1048576) and stallAfter set to 1000, the body does not complete, so
    // retrieve stays blocked until it is aborted.
    response.generatedSize = 1 << 20;
    response.stallAfter = 1000;
    m_server->setResponse(QStringLiteral("/slow"), response);
    DownloadDataIstreamByUrlProvider provider(m_factory->factory(), m_server->url(QStringLiteral("/slow")));
    // Counts abortRequested emissions; exactly one must be seen although abort is asked for twice.
    QSignalSpy aborts(&provider, &DownloadDataIstreamByUrlProvider::abortRequested);
    std::atomic<bool> done {false};
    bool result = true;
    std::thread worker([&]() {
        result = provider.retrieve();
        done = true;
    });
    // Waits until the server has seen the request, so the abort lands while the body is in
    // progress, not before the download starts.
    QTRY_COMPARE(m_server->requestHeaders().size(), 1);
    // Asked from a third thread, through the progress, as an update dialog would.
    bool accepted = false;
    std::thread aborter([&]() { accepted = provider.progress()->abort(); });
    aborter.join();
    QVERIFY(accepted);
    // QTRY_VERIFY keeps this thread's event loop turning while it waits, which the aborted
    // download needs in order to end the worker's retrieve.
    QTRY_VERIFY(done.load());
    worker.join();
    QVERIFY(!result);
    QCOMPARE(aborts.count(), 1);
    // A second abort after retrieve has ended still returns true but, once posted events have run,
    // must not emit abortRequested again.
    QVERIFY(provider.abort());
    QCoreApplication::processEvents();
    QCOMPARE(aborts.count(), 1);
}

void TestDownloadDataIstreamByUrlProvider::testRetrieveAgainAfterAbort()
{
    TestDownloadServer::Response slow;
    slow.generatedSize = 1 << 20;
    slow.stallAfter = 100;
    m_server->setResponse(QStringLiteral("/slow"), slow);
    TestDownloadServer::Response quick;
    quick.body = "the answer";
    m_server->setResponse(QStringLiteral("/quick"), quick);
    DownloadDataIstreamByUrlProvider provider(m_factory->factory(), m_server->url(QStringLiteral("/slow")));
    // A zero-delay timer fires only once retrieve below is running the event loop on this thread;
    // it waits for the request to arrive and then aborts from inside that same retrieve.
    QTimer::singleShot(0, &provider, [&]() {
        QTRY_COMPARE(m_server->requestHeaders().size(), 1);
        provider.abort();
    });
    QVERIFY(!provider.retrieve());
    // setUrl takes a std::string, so the QUrl is converted; it must be accepted after an aborted
    // retrieve.
    QVERIFY(provider.setUrl(m_server->url(QStringLiteral("/quick")).toString().toStdString()));
    QVERIFY(provider.retrieve());
    QCOMPARE(readAll(provider.stream()), QByteArray("the answer"));
}

void TestDownloadDataIstreamByUrlProvider::testReplacedDownloadIsNotHeard()
{
    // Fake downloads replace the server: the factory keeps every download it makes in made, so the
    // test can set their running state by hand.
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    DownloadDataIstreamByUrlProvider provider(fakes, QUrl(QStringLiteral("http://127.0.0.1:1/a")));
    QSignalSpy finished(&provider, &DownloadDataIstreamByUrlProvider::downloadFinished);
    // download is invoked by name through the meta-object system twice, so the second download
    // replaces the first.
    QVERIFY(QMetaObject::invokeMethod(&provider, "download"));
    QVERIFY(QMetaObject::invokeMethod(&provider, "download"));
    QCOMPARE(fakes->made.size(), 2);
    QCOMPARE(fakes->made.at(1)->commands().value(0), AbstractDownloadCommand::Start);
    // The first download goes through the event loop, not at once: it may still be reporting.
    QVERIFY(!fakes->made.at(0).isNull());
    // Starting and stopping the replaced download would look like a finish, yet downloadFinished
    // must stay at 0 because the provider no longer listens to it.
    fakes->made.at(0)->setRunning(true);
    fakes->made.at(0)->setRunning(false);
    QCOMPARE(finished.count(), 0);
    // The replaced download was handed to deleteLater; running deferred deletes destroys it, which
    // its entry in made, now null, shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fakes->made.at(0).isNull());

    // The replacement kept the URL; its info is given a body, and its start-then-stop is the
    // single finish the provider reports, with that body as the stream.
    AbstractDownloadPersistentInfo info = fakes->made.at(1)->info();
    QCOMPARE(info.url, QUrl(QStringLiteral("http://127.0.0.1:1/a")));
    info.body = "second";
    fakes->made.at(1)->setInfo(info);
    fakes->made.at(1)->setRunning(true);
    fakes->made.at(1)->setRunning(false);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(readAll(provider.stream()), QByteArray("second"));
}

void TestDownloadDataIstreamByUrlProvider::testUrlInReadableForm()
{
    DownloadDataIstreamByUrlProvider provider(
        m_factory->factory(), QUrl(QStringLiteral("https://app.tavora.example/check?name=caf%C3%A9%20noir")));
    // url() returns the percent-encoded UTF-8 decoded into readable text: %C3%A9 becomes é and %20
    // a space.
    QCOMPARE(QString::fromStdString(provider.url()), QStringLiteral("https://app.tavora.example/check?name=café noir"));
}

QTEST_GUILESS_MAIN(TestDownloadDataIstreamByUrlProvider)
#include "TestDownloadDataIstreamByUrlProvider.moc"
