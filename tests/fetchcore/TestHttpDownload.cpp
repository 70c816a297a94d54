// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "client/network/DownloadsPluginLoader.h"
#include "client/network/NetworkAccessChief.h"
#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadModule.h"
#include "corelink/AbstractDownloadsPack.h"
#include "fetchcore/HttpDownload.h"
#include "support/TestDownloadServer.h"
#include "support/TestHttpServer.h"
#include "support/TestSmallFileSystem.h"
#include "support/TestTlsCertificates.h"

namespace
{
using Response = TestDownloadServer::Response;
using Framing = TestDownloadServer::Framing;

// Body size used by the larger responses, and the total that testStopSlowBody expects progress to
// announce.
constexpr qint64 kBodySize = 700001;

/** A chief that counts what downloads borrow and give back, and names a user agent. */
class CountingChief : public NetworkAccessChief
{
public:
    // Counts each borrow, so cleanup can check that every manager taken was also given back.
    QSharedPointer<QNetworkAccessManager> acquireNetworkAccessManager(const QUrl& url) override
    {
        ++acquired;
        return NetworkAccessChief::acquireNetworkAccessManager(url);
    }

    void releaseNetworkAccessManager(const QSharedPointer<QNetworkAccessManager>& manager, const QUrl& url) override
    {
        ++released;
        NetworkAccessChief::releaseNetworkAccessManager(manager, url);
    }

    // The user agent set here is what testBody expects to find in the request headers the server
    // recorded.
    AbstractNetworkConsumerSettings networkSettings() override
    {
        AbstractNetworkConsumerSettings settings = NetworkAccessChief::networkSettings();
        settings.userAgent = QStringLiteral("Tavora/9.9 test");
        return settings;
    }

    // Compared in cleanup after each test row; testInvalidUrl also expects acquired to stay at 0.
    int acquired = 0;
    int released = 0;
};

/** A download's signals as they came. */
struct Observer
{
    // The spies connect on construction, so the Observer must exist before Start to catch a
    // running(true) emitted inside the start.
    explicit Observer(AbstractDownload* download)
        : running(download, &AbstractDownload::running)
        , progress(download, &AbstractDownload::progressChanged)
        , deltas(download, &AbstractDownload::connectionsMapChangedDelta)
    {
    }

    // A run emits running twice, true and then false, so a count of 2 marks the end of the first
    // run. A restarted download has to wait for 4 instead, as testRestartAfterEnd does.
    bool waitForEnd()
    {
        return QTest::qWaitFor([this]() { return running.count() >= 2; }, 60000);
    }

    QSignalSpy running;
    QSignalSpy progress;
    QSignalSpy deltas;
};

/** Answers any request with a body of size bytes that comes one byte at a time, one every intervalMs. */
class TrickleServer : public QTcpServer
{
public:
    TrickleServer(int size, int intervalMs)
        : m_size(size)
        , m_intervalMs(intervalMs)
    {
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/trickle.bin").arg(serverPort()));
    }

protected:
    // Each socket is parented to the server, so it is destroyed with it. Nothing is answered until
    // the blank line that ends the request header shows up in the first 8192 peeked bytes.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            if (!socket->peek(8192).contains("\r\n\r\n")) {
                return;
            }
            // The request is drained so that later readyRead signals find no header terminator and
            // do not answer a second time.
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                + QByteArray::number(m_size) + "\r\n\r\n");
            // One timer per connection, owned by its socket, so it stops existing when the socket
            // does.
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent = 0]() mutable {
                // Writes the byte at offset sent of the generated sequence, so the bytes sent one
                // by one add up to generatedBody(0, m_size).
                socket->write(TestDownloadServer::generatedBody(sent, 1));
                if (++sent == m_size) {
                    timer->stop();
                }
            });
            timer->start(m_intervalMs);
        });
    }

private:
    const int m_size;
    const int m_intervalMs;
};

// Returns an empty array when the file cannot be opened, so a content comparison fails instead of
// the test crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestHttpDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testBody_data();
    void testBody();
    void testFile_data();
    void testFile();
    void testHttpError_data();
    void testHttpError();
    void testRefusedPort();
    void testUntrustedServer();
    void testRedirectFromHttps_data();
    void testRedirectFromHttps();
    void testInvalidUrl();
    void testStopSlowBody_data();
    void testStopSlowBody();
    void testTimeOut();
    void testSteadyTrickleOutlastsTimeOut();
    void testSizeLimit_data();
    void testSizeLimit();
    void testDiskFull();
    void testUnwritableDestination();
    void testRestartAfterEnd();
    void testOutlivesModule();
    void testReleasedFromInsideItsEnd();

private:
    std::unique_ptr<AbstractDownload> newDownload();
    AbstractDownloadPersistentInfo infoFor(const QUrl& url, bool toFolder) const;

    // Its CA is added to the default SSL configuration in initTestCase; m_rogue's is never added,
    // so its server cannot be verified.
    TestTlsCertificates m_trusted;
    TestTlsCertificates m_rogue;
    // Loaded once for all tests; each download is created from it.
    std::unique_ptr<AbstractDownloadModule> m_module;
    // Made fresh in init, so the acquire and release counts start at zero for every row.
    QSharedPointer<CountingChief> m_chief;
    std::unique_ptr<TestDownloadServer> m_http;
    std::unique_ptr<TestDownloadServer> m_https;
    std::unique_ptr<QTemporaryDir> m_destination;
    // Gives each download a distinct id, including the one made in testOutlivesModule.
    qint64 m_nextId = 0;
};

void TestHttpDownload::initTestCase()
{
    // The plugin must be loaded and must name itself "http" before any test can create a download
    // from it.
    m_module = loadDownloadsModuleFile(QStringLiteral(TAV_BIN_DIR "/libfetchcore.so"));
    QVERIFY(m_module);
    QCOMPARE(m_module->name(), QStringLiteral("http"));

    // A CA of the test's own, trusted in this process only, and a rogue server nobody trusts.
    QVERIFY(m_trusted.isValid());
    QVERIFY(m_rogue.isValid());
    // Changing the default configuration makes TLS connections built from it trust the test CA for
    // the rest of the process.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(m_trusted.caFile()));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// Fresh servers and a fresh folder for every row, so recorded requests and folder contents come
// only from that row.
void TestHttpDownload::init()
{
    m_chief = QSharedPointer<CountingChief>::create();
    m_http = std::make_unique<TestDownloadServer>();
    QVERIFY(m_http->start());
    m_https = std::make_unique<TestDownloadServer>();
    m_https->setTls(m_trusted.serverCertificate(), m_trusted.serverKey());
    QVERIFY(m_https->start());
    m_destination = std::make_unique<QTemporaryDir>();
    QVERIFY(m_destination->isValid());
}

// The servers and folder are dropped first, then the counts are compared; a download that kept a
// manager would leave acquired above released.
void TestHttpDownload::cleanup()
{
    m_http.reset();
    m_https.reset();
    m_destination.reset();
    // Every run gave back what it borrowed.
    QCOMPARE(m_chief->released, m_chief->acquired);
    m_chief.reset();
}

// Every download shares m_chief, so its borrowing shows up in the counts.
std::unique_ptr<AbstractDownload> TestHttpDownload::newDownload()
{
    return m_module->createDownload(m_nextId++, m_chief, nullptr);
}

// With toFolder false the destination kind is left at its default, and the tests expect the body
// in info().body rather than in a file.
AbstractDownloadPersistentInfo TestHttpDownload::infoFor(const QUrl& url, bool toFolder) const
{
    AbstractDownloadPersistentInfo info;
    info.url = url;
    if (toFolder) {
        info.destinationKind = AbstractDownloadPersistentInfo::kDestinationFolder;
        info.destinationFolder = m_destination->path();
    }
    return info;
}

// Eight rows, four per scheme; the empty-body row uses Content-Length framing with a length of 0.
void TestHttpDownload::testBody_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("framing");
    QTest::addColumn<qint64>("size");
    for (const bool tls : {false, true}) {
        const char* scheme = tls ? "https" : "http";
        QTest::addRow("%s 200 with Content-Length", scheme) << tls << int(Framing::ContentLength) << kBodySize;
        QTest::addRow("%s 200 without Content-Length", scheme) << tls << int(Framing::ConnectionClose) << kBodySize;
        QTest::addRow("%s chunked", scheme) << tls << int(Framing::Chunked) << kBodySize;
        QTest::addRow("%s empty body", scheme) << tls << int(Framing::ContentLength) << qint64(0);
    }
}

void TestHttpDownload::testBody()
{
    QFETCH(bool, tls);
    QFETCH(int, framing);
    QFETCH(qint64, size);
    TestDownloadServer& server = tls ? *m_https : *m_http;
    Response response;
    response.framing = static_cast<Framing>(framing);
    response.body = TestDownloadServer::generatedBody(0, size);
    server.setResponse(QStringLiteral("/data.bin"), response);

    auto download = newDownload();
    QVERIFY(download);
    Observer observer(download.get());
    QVERIFY(download->setInfo(infoFor(server.url(QStringLiteral("/data.bin")), false)));
    download->doCommand(AbstractDownloadCommand::Start);
    // running(true) comes inside the start.
    QCOMPARE(observer.running.count(), 1);
    QVERIFY(download->isRunning());
    // A running download refuses new info.
    QVERIFY(!download->setInfo(AbstractDownloadPersistentInfo()));
    QVERIFY(observer.waitForEnd());
    QCOMPARE(observer.running.count(), 2);
    QCOMPARE(observer.running.at(1).at(0).toBool(), false);
    QVERIFY(!download->isRunning());

    QCOMPARE(download->lastError(), AbstractError());
    QCOMPARE(download->info().body, response.body);
    QCOMPARE(download->info().totalSize, size);
    QCOMPARE(download->info().url, server.url(QStringLiteral("/data.bin")));
    // Progress carries the total as its second argument only when Content-Length framed the body.
    // For the chunked 700001-byte row every call must carry -1, while the last call's first
    // argument still reaches 700001.
    const qint64 announced = response.framing == Framing::ContentLength ? size : -1;
    for (const QList<QVariant>& call : observer.progress) {
        QCOMPARE(call.at(1).toLongLong(), announced);
    }
    // An empty body need not emit any progress, so the final count is checked only when there is a
    // body.
    if (size > 0) {
        QCOMPARE(observer.progress.last().at(0).toLongLong(), size);
    }
    // One connection held for the run and given back at its end.
    QCOMPARE(observer.deltas.count(), 2);
    // The second delta hands the connection back, so its count is -1.
    QCOMPARE(observer.deltas.at(1).at(0).value<QtConnectionsMap>().begin()->count, -1);
    QVERIFY(download->connectionsMap().isEmpty());
    // The header comes from CountingChief::networkSettings, which shows the download used the
    // chief's settings.
    QCOMPARE(server.requestHeaders().last().value("user-agent"), QByteArray("Tavora/9.9 test"));
}

void TestHttpDownload::testFile_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("framing");
    QTest::addRow("http with Content-Length") << false << int(Framing::ContentLength);
    QTest::addRow("http without Content-Length") << false << int(Framing::ConnectionClose);
    QTest::addRow("https chunked") << true << int(Framing::Chunked);
}

// The response is registered under the decoded path while the URL carries %20, so the file name
// has to come out decoded as "setup 1.bin".
void TestHttpDownload::testFile()
{
    QFETCH(bool, tls);
    QFETCH(int, framing);
    TestDownloadServer& server = tls ? *m_https : *m_http;
    Response response;
    response.framing = static_cast<Framing>(framing);
    response.generatedSize = kBodySize;
    server.setResponse(QStringLiteral("/files/setup 1.bin"), response);

    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(server.url(QStringLiteral("/files/setup%201.bin")), true));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());

    QCOMPARE(download->lastError(), AbstractError());
    const AbstractDownloadPersistentInfo& info = download->info();
    QVERIFY(info.body.isEmpty());
    QCOMPARE(info.files.size(), 1);
    QCOMPARE(info.files.at(0).name, QStringLiteral("setup 1.bin"));
    QCOMPARE(info.files.at(0).totalSize, kBodySize);
    QCOMPARE(info.files.at(0).downloadedBytes(), kBodySize);
    const QString path = info.filePath(0, false);
    QCOMPARE(path, QDir(m_destination->path()).filePath(QStringLiteral("setup 1.bin")));
    QCOMPARE(readFile(path), TestDownloadServer::generatedBody(0, kBodySize));
    // The saved file must carry no group or other read or write bits; the mask of those bits must
    // come out empty.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
    // Nothing else is left in the folder: no temporary file.
    QCOMPARE(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"setup 1.bin"});
}

void TestHttpDownload::testHttpError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("toFolder");
    QTest::addRow("404 into memory") << 404 << false;
    QTest::addRow("404 into a file") << 404 << true;
    QTest::addRow("500 into memory") << 500 << false;
    QTest::addRow("500 into a file") << 500 << true;
}

// An error status must leave nothing behind: no body in memory, no file entry and no file in the
// folder. The error page itself is discarded.
void TestHttpDownload::testHttpError()
{
    QFETCH(int, status);
    QFETCH(bool, toFolder);
    Response response;
    response.status = status;
    response.body = "<html>error page</html>";
    m_http->setResponse(QStringLiteral("/broken"), response);

    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(m_http->url(QStringLiteral("/broken")), toFolder));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(observer.running.count(), 2);
    // The error is checked both through lastError and through info().error, and the two must be
    // equal.
    const AbstractError error = download->lastError();
    QCOMPARE(error.code, HttpDownload::kErrorHttpStatus);
    QCOMPARE(error.category, QByteArray("GenericError"));
    QVERIFY(error.text.contains(QByteArray::number(status)));
    QVERIFY(error.location.contains("HttpDownload.cpp,"));
    QCOMPARE(download->info().error, error);
    QVERIFY(download->info().body.isEmpty());
    QVERIFY(download->info().files.isEmpty());
    QVERIFY(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Nothing listens on the port, so the connection fails with kErrorNetwork and the folder stays
// empty.
void TestHttpDownload::testRefusedPort()
{
    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(TestHttpServer::unusedPort())), true));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(download->lastError().code, HttpDownload::kErrorNetwork);
    QCOMPARE(download->lastError().category, QByteArray("GenericError"));
    QVERIFY(!download->lastError().text.isEmpty());
    QVERIFY(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The rogue server's certificate is not signed by the CA trusted in initTestCase, so the TLS
// handshake fails. Its "secret" body must never reach info().body.
void TestHttpDownload::testUntrustedServer()
{
    TestDownloadServer rogue;
    rogue.setTls(m_rogue.serverCertificate(), m_rogue.serverKey());
    QVERIFY(rogue.start());
    Response response;
    response.body = "secret";
    rogue.setResponse(QStringLiteral("/"), response);
    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(rogue.url(QStringLiteral("/")), false));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(download->lastError().code, HttpDownload::kErrorNetwork);
    QVERIFY(download->info().body.isEmpty());
}

void TestHttpDownload::testRedirectFromHttps_data()
{
    QTest::addColumn<bool>("toPlainHttp");
    QTest::addRow("to https, followed") << false;
    QTest::addRow("to plain http, refused") << true;
}

// A redirect from https to https is followed and info().url becomes the final URL. A redirect down
// to plain http ends with kErrorNetwork before the plain server is contacted.
void TestHttpDownload::testRedirectFromHttps()
{
    QFETCH(bool, toPlainHttp);
    Response target;
    target.body = "installer";
    m_http->setResponse(QStringLiteral("/setup.bin"), target);
    m_https->setResponse(QStringLiteral("/setup.bin"), target);
    Response moved;
    moved.status = 302;
    // The Location header holds the encoded URL of the target on the chosen server.
    moved.location = (toPlainHttp ? *m_http : *m_https).url(QStringLiteral("/setup.bin")).toEncoded();
    m_https->setResponse(QStringLiteral("/moved"), moved);

    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(m_https->url(QStringLiteral("/moved")), true));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    if (!toPlainHttp) {
        QCOMPARE(download->lastError(), AbstractError());
        QCOMPARE(download->info().url, m_https->url(QStringLiteral("/setup.bin")));
        QCOMPARE(readFile(download->info().filePath(0, false)), QByteArray("installer"));
        return;
    }
    // Whatever a plain server would send in its place, nobody asked it.
    QCOMPARE(download->lastError().code, HttpDownload::kErrorNetwork);
    QVERIFY(m_http->requestTargets().isEmpty());
    QVERIFY(download->info().files.isEmpty());
    QVERIFY(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The ftp scheme is rejected. acquired staying at 0 shows the rejection happens before any network
// manager is borrowed.
void TestHttpDownload::testInvalidUrl()
{
    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(QUrl(QStringLiteral("ftp://127.0.0.1/file")), false));
    download->doCommand(AbstractDownloadCommand::Start);
    // Started and ended on the event loop, not inside the start.
    QCOMPARE(observer.running.count(), 1);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(download->lastError().code, HttpDownload::kErrorInvalidUrl);
    QCOMPARE(m_chief->acquired, 0);
}

void TestHttpDownload::testStopSlowBody_data()
{
    QTest::addColumn<bool>("toFolder");
    QTest::addRow("into memory") << false;
    QTest::addRow("into a file") << true;
}

// Waits until progress reports exactly 1000 bytes with the 700001-byte total announced, then stops
// mid-transfer. Whatever came in must be thrown away, whether it was held in memory or in a file.
void TestHttpDownload::testStopSlowBody()
{
    QFETCH(bool, toFolder);
    Response response;
    response.generatedSize = kBodySize;
    response.stallAfter = 1000;
    m_http->setResponse(QStringLiteral("/slow.bin"), response);
    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(m_http->url(QStringLiteral("/slow.bin")), toFolder));
    download->doCommand(AbstractDownloadCommand::Start);
    QTRY_VERIFY_WITH_TIMEOUT(
        !observer.progress.isEmpty() && observer.progress.last().at(0).toLongLong() == 1000, 30000);
    QCOMPARE(observer.progress.last().at(1).toLongLong(), kBodySize);

    download->doCommand(AbstractDownloadCommand::Stop);
    // The end comes inside the stop, exactly once.
    QCOMPARE(observer.running.count(), 2);
    QVERIFY(!download->isRunning());
    QCOMPARE(download->lastError().code, HttpDownload::kErrorStopped);
    QCOMPARE(download->lastError().category, QByteArray("GenericError"));
    QVERIFY(download->connectionsMap().isEmpty());
    // A second Stop on an ended download, followed by a turn of the event loop, must emit no
    // further running signal.
    download->doCommand(AbstractDownloadCommand::Stop);
    QCoreApplication::processEvents();
    QCOMPARE(observer.running.count(), 2);
    QVERIFY(download->info().body.isEmpty());
    QVERIFY(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The transferTimeoutMs property of 300 ends a body that stops arriving with kErrorTimedOut. The
// partial file is removed and no file entry is kept.
void TestHttpDownload::testTimeOut()
{
    Response response;
    response.generatedSize = kBodySize;
    response.stallAfter = 10;
    m_http->setResponse(QStringLiteral("/stalled.bin"), response);
    auto download = newDownload();
    Observer observer(download.get());
    AbstractDownloadPersistentInfo info = infoFor(m_http->url(QStringLiteral("/stalled.bin")), true);
    info.properties.insert(QStringLiteral("transferTimeoutMs"), 300);
    download->setInfo(info);
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(observer.running.count(), 2);
    QCOMPARE(download->lastError().code, HttpDownload::kErrorTimedOut);
    QCOMPARE(download->lastError().category, QByteArray("GenericError"));
    QVERIFY(download->info().files.isEmpty());
    QVERIFY(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestHttpDownload::testSteadyTrickleOutlastsTimeOut()
{
    // Each byte restarts the wait for data: the whole body takes twice the time-out, and yet no
    // pause in it comes near the time-out.
    constexpr int kTimeOutMs = 2000;
    constexpr int kIntervalMs = 50;
    // 2 * 2000 / 50 = 80 bytes, one every 50 ms, so about 4000 ms in all.
    constexpr int kSize = 2 * kTimeOutMs / kIntervalMs;
    TrickleServer server(kSize, kIntervalMs);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    auto download = newDownload();
    Observer observer(download.get());
    AbstractDownloadPersistentInfo info = infoFor(server.url(), true);
    info.properties.insert(QStringLiteral("transferTimeoutMs"), kTimeOutMs);
    download->setInfo(info);
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(download->lastError(), AbstractError());
    QCOMPARE(readFile(download->info().filePath(0, false)), TestDownloadServer::generatedBody(0, kSize));
}

// A maxSize of 0 leaves the property unset, so the default limit applies. An announced size of -1
// means no length is announced. Only rows whose Content-Length already exceeds the limit are
// refused before any body arrives.
void TestHttpDownload::testSizeLimit_data()
{
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<int>("framing");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("refusedBeforeBody");
    QTest::addColumn<bool>("fits");

    constexpr qint64 kEndless = TestDownloadServer::kEndless;
    // 1 MiB; the fitting row sends exactly this many bytes, and the failing rows send one more or
    // keep sending.
    constexpr qint64 kLimit = 1024 * 1024;
    QTest::addRow("endless body into memory, own limit")
        << false << int(Framing::ConnectionClose) << kEndless << qint64(-1) << kLimit << false << false;
    QTest::addRow("endless chunked body into a file, own limit")
        << true << int(Framing::Chunked) << kEndless << qint64(-1) << kLimit << false << false;
    QTest::addRow("endless body into memory, default limit")
        << false << int(Framing::ConnectionClose) << kEndless << qint64(-1) << qint64(0) << false << false;
    QTest::addRow("length above the limit announced, into a file")
        << true << int(Framing::ContentLength) << kEndless << kLimit + 1 << kLimit << true << false;
    QTest::addRow("length above the default file limit announced")
        << true << int(Framing::ContentLength) << kEndless << HttpDownload::kDefaultMaxFileSize + 1 << qint64(0) << true
        << false;
    QTest::addRow("length above the default memory limit announced")
        << false << int(Framing::ContentLength) << kEndless << HttpDownload::kDefaultMaxMemorySize + 1 << qint64(0)
        << true << false;
    QTest::addRow("a body of exactly the limit, into a file")
        << true << int(Framing::ConnectionClose) << kLimit << qint64(-1) << kLimit << false << true;
    QTest::addRow("a body one byte over the limit, into memory")
        << false << int(Framing::Chunked) << kLimit + 1 << qint64(-1) << kLimit << false << false;
}

void TestHttpDownload::testSizeLimit()
{
    QFETCH(bool, toFolder);
    QFETCH(int, framing);
    QFETCH(qint64, size);
    QFETCH(qint64, announced);
    QFETCH(qint64, maxSize);
    QFETCH(bool, refusedBeforeBody);
    QFETCH(bool, fits);
    Response response;
    response.framing = static_cast<Framing>(framing);
    response.generatedSize = size;
    response.announcedSize = announced;
    m_http->setResponse(QStringLiteral("/big.bin"), response);

    auto download = newDownload();
    Observer observer(download.get());
    AbstractDownloadPersistentInfo info = infoFor(m_http->url(QStringLiteral("/big.bin")), toFolder);
    // The property is set only for a positive maxSize; otherwise the download falls back to its
    // default limits.
    if (maxSize > 0) {
        info.properties.insert(QString::fromLatin1(AbstractDownloadPersistentInfo::kPropertyMaxSize), maxSize);
    }
    download->setInfo(info);
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(observer.running.count(), 2);
    QVERIFY(!download->isRunning());

    if (fits) {
        QCOMPARE(download->lastError(), AbstractError());
        QCOMPARE(download->info().files.size(), 1);
        QCOMPARE(QFileInfo(download->info().filePath(0, false)).size(), size);
        return;
    }
    const AbstractError error = download->lastError();
    QCOMPARE(error.code, HttpDownload::kErrorTooLarge);
    QCOMPARE(error.category, QByteArray("GenericError"));
    QVERIFY(error.text.contains("/big.bin"));
    QCOMPARE(download->info().error, error);
    QVERIFY(download->info().body.isEmpty());
    QVERIFY(download->info().files.isEmpty());
    QVERIFY(QDir(m_destination->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The limit that applied to the row. For "length above the default memory limit announced",
    // maxSize is 0 and toFolder is false, so it is kDefaultMaxMemorySize.
    const qint64 limit = maxSize > 0 ? maxSize
        : toFolder                   ? HttpDownload::kDefaultMaxFileSize
                                     : HttpDownload::kDefaultMaxMemorySize;
    if (refusedBeforeBody) {
        QVERIFY(observer.progress.isEmpty());
    } else {
        // Whatever was kept stayed within the limit.
        QVERIFY(!observer.progress.isEmpty());
        QVERIFY(observer.progress.last().at(0).toLongLong() <= limit);
    }
}

// An endless body into a small file system fills it up. The write failure must surface as a
// QtFileError ResourceError naming the file, and the partial file must be removed.
void TestHttpDownload::testDiskFull()
{
    if (::geteuid() != 0) {
        QSKIP("Only root can mount a small file system");
    }
    const QString folder = QDir(m_destination->path()).filePath(QStringLiteral("small"));
    TestSmallFileSystem disk(folder);
    QVERIFY(disk.isMounted());
    Response response;
    response.framing = Framing::ConnectionClose;
    response.generatedSize = TestDownloadServer::kEndless;
    m_http->setResponse(QStringLiteral("/setup.bin"), response);

    auto download = newDownload();
    Observer observer(download.get());
    AbstractDownloadPersistentInfo info = infoFor(m_http->url(QStringLiteral("/setup.bin")), true);
    info.destinationFolder = folder;
    download->setInfo(info);
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(observer.running.count(), 2);
    const AbstractError error = download->lastError();
    QCOMPARE(error.category, QByteArray("QtFileError"));
    QCOMPARE(error.code, qint32(QFileDevice::ResourceError));
    QVERIFY(error.text.contains("setup.bin"));
    QVERIFY(download->info().files.isEmpty());
    // No partial file: the whole small disk is free again.
    QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Opening the file fails with OpenError. The empty request log shows the file is opened before any
// request is sent.
void TestHttpDownload::testUnwritableDestination()
{
    Response response;
    response.body = "data";
    m_http->setResponse(QStringLiteral("/data.bin"), response);
    // A folder that is a plain file: not even the superuser can create a file in it.
    const QString notAFolder = QDir(m_destination->path()).filePath(QStringLiteral("plain"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    auto download = newDownload();
    Observer observer(download.get());
    AbstractDownloadPersistentInfo info = infoFor(m_http->url(QStringLiteral("/data.bin")), true);
    info.destinationFolder = notAFolder;
    download->setInfo(info);
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    const AbstractError error = download->lastError();
    QCOMPARE(error.category, QByteArray("QtFileError"));
    QCOMPARE(error.code, qint32(QFileDevice::OpenError));
    QVERIFY(error.text.contains("data.bin"));
    QVERIFY(m_http->requestHeaders().isEmpty());
}

// A second Start on an ended download runs again. That makes four running signals in all, and the
// body is replaced by the new response.
void TestHttpDownload::testRestartAfterEnd()
{
    Response response;
    response.body = "first";
    m_http->setResponse(QStringLiteral("/a"), response);
    auto download = newDownload();
    Observer observer(download.get());
    download->setInfo(infoFor(m_http->url(QStringLiteral("/a")), false));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    response.body = "second";
    m_http->setResponse(QStringLiteral("/a"), response);
    download->doCommand(AbstractDownloadCommand::Start);
    QTRY_COMPARE_WITH_TIMEOUT(observer.running.count(), 4, 30000);
    QCOMPARE(download->info().body, QByteArray("second"));
}

// The download is created by a module that is destroyed right away, yet it must still run and emit
// its signals afterwards.
void TestHttpDownload::testOutlivesModule()
{
    // A module of its own, gone before the download even starts.
    std::unique_ptr<AbstractDownloadModule> module
        = loadDownloadsModuleFile(QStringLiteral(TAV_BIN_DIR "/libfetchcore.so"));
    QVERIFY(module);
    std::unique_ptr<AbstractDownload> download = module->createDownload(m_nextId++, m_chief, nullptr);
    module.reset();
    Response response;
    response.body = "still here";
    m_http->setResponse(QStringLiteral("/b"), response);
    Observer observer(download.get());
    download->setInfo(infoFor(m_http->url(QStringLiteral("/b")), false));
    download->doCommand(AbstractDownloadCommand::Start);
    QVERIFY(observer.waitForEnd());
    QCOMPARE(download->info().body, QByteArray("still here"));
    // The cast through QObject must still find the AbstractDownload type after the module is gone.
    QCOMPARE(qobject_cast<AbstractDownload*>(static_cast<QObject*>(download.get())), download.get());
}

// Three downloads share a pack, and a handler removes them all as the pack stops running, that is,
// from inside the end of the last download. That release must not break the download that is
// ending.
void TestHttpDownload::testReleasedFromInsideItsEnd()
{
    Response response;
    response.body = "report";
    m_http->setResponse(QStringLiteral("/report"), response);
    // Fire and forget: the holder drops every download of the pack when the pack stops running.
    AbstractDownloadsPack pack(0);
    QSignalSpy packRunning(&pack, &AbstractDownloadsPack::running);
    connect(&pack, &AbstractDownloadsPack::running, &pack, [&pack](bool isRunning) {
        if (!isRunning) {
            pack.removeDownloads(pack.downloadsIds());
        }
    });
    // Holds only the last download created, since it is reassigned on each pass; it turns null
    // once that object is destroyed.
    QPointer<QObject> watched;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<AbstractDownload> download = newDownload();
        watched = download.get();
        download->setInfo(infoFor(m_http->url(QStringLiteral("/report")), false));
        AbstractDownload* raw = download.get();
        // Ownership moves into the pack, so the raw pointer taken before the move is used to start
        // the download.
        pack.addDownload(AbstractDownloadsPack::makeDownloadPtr(std::move(download)));
        raw->doCommand(AbstractDownloadCommand::Start);
    }
    // Three started downloads still make the pack report running only once.
    QCOMPARE(packRunning.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(packRunning.count(), 2, 30000);
    QVERIFY(pack.downloadsIds().isEmpty());
    // Waits until the removed download is actually destroyed, not merely taken out of the pack.
    QTRY_VERIFY(!watched);
}

// No GUI is needed; the downloads run on a plain event loop.
QTEST_GUILESS_MAIN(TestHttpDownload)
#include "TestHttpDownload.moc"
