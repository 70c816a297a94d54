// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "corelink/AbstractDownload.h"
#include "kescl/QtOwnThreadDeleter.h"
#include "kescl/data/qt/AbstractDownloadOperationProgress.h"
#include "kescl/data/qt/DownloadDataFileByUrlProvider.h"
#include "kescl/data/qt/ProviderTestFactories.h"
#include "support/FakeDownload.h"
#include "support/TestDownloadServer.h"

namespace
{
using Framing = TestDownloadServer::Framing;

// Tests DownloadDataFileByUrlProvider, which fetches one URL into a folder through a download
// factory and reports the file path, completeness, errors and a progress object. Real downloads
// from a local TestDownloadServer go through the plug-in factory. retrieve() blocks either on the
// main thread or on a WorkerRetrieve thread while the main thread pumps events. Fake downloads let
// tests set file info and running state directly. init() gives each test a fresh folder, server
// and factory; readFile returns an empty array when the file cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// retrieve on a thread of its own; the main thread meanwhile runs the downloads.
class WorkerRetrieve
{
public:
    // The thread starts at construction and sets m_result before m_done, so wait() reads the
    // result only once the flag is up.
    explicit WorkerRetrieve(DownloadDataFileByUrlProvider& provider)
        : m_thread([this, &provider]() {
            m_result = provider.retrieve();
            m_done = true;
        })
    {
    }

    // Waiting here too keeps a temporary, as in WorkerRetrieve(provider).wait(), from leaving a
    // running thread.
    ~WorkerRetrieve()
    {
        wait();
    }

    WorkerRetrieve(const WorkerRetrieve&) = delete;
    WorkerRetrieve& operator=(const WorkerRetrieve&) = delete;

    bool isDone() const
    {
        return m_done;
    }

    bool wait()
    {
        // The downloads run on the main thread, so without this loop the worker's retrieve() could
        // not finish; each pass processes events for up to 50 ms.
        while (!m_done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_result;
    }

private:
    std::atomic<bool> m_done {false};
    // A plain bool: it is read only after m_done is set and the thread is joined.
    bool m_result = false;
    std::thread m_thread;
};
} // namespace

class TestDownloadDataFileByUrlProvider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testRetrieveFile_data();
    void testRetrieveFile();
    void testWithoutPluginFailsAtOnce_data();
    void testWithoutPluginFailsAtOnce();
    void testUnknownSizeAndAbortRemovesPartialFile();
    void testFailedDownloadIsIncomplete();
    void testKnownFileRemovedWithoutDownload();
    void testDestroyedOnWorkerWhileDownloadRuns();
    void testTwoFilesUseTheFirst();
    void testShortFileIsIncomplete();
    void testSupersededProgressLetsItsDownloadGo();

private:
    QString folder() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestDownloadServer> m_server;
    std::unique_ptr<FetchcoreTestFactory> m_factory;
};

void TestDownloadDataFileByUrlProvider::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<TestDownloadServer>();
    QVERIFY(m_server->start());
    m_factory = std::make_unique<FetchcoreTestFactory>();
    QVERIFY(m_factory->hasModule());
}

void TestDownloadDataFileByUrlProvider::cleanup()
{
    m_factory.reset();
    m_server.reset();
    // Runs pending deferred deletions from the factory and downloads before the folder is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

QString TestDownloadDataFileByUrlProvider::folder() const
{
    return m_dir->path();
}

void TestDownloadDataFileByUrlProvider::testRetrieveFile_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addColumn<int>("framing");
    QTest::addColumn<qint64>("size");
    QTest::addRow("main thread") << false << int(Framing::ContentLength) << qint64(300000);
    QTest::addRow("worker thread") << true << int(Framing::ContentLength) << qint64(300000);
    // Chunked framing sends no length up front, so the size is known only when the body ends.
    QTest::addRow("worker thread, chunked, size unknown till the end")
        << true << int(Framing::Chunked) << qint64(123457);
}

void TestDownloadDataFileByUrlProvider::testRetrieveFile()
{
    QFETCH(bool, onWorker);
    QFETCH(int, framing);
    QFETCH(qint64, size);
    TestDownloadServer::Response response;
    response.framing = Framing(framing);
    response.generatedSize = size;
    m_server->setResponse(QStringLiteral("/setup.bin"), response);
    QString path;
    {
        DownloadDataFileByUrlProvider provider(
            m_factory->factory(), m_server->url(QStringLiteral("/setup.bin")), folder(), QString());
        // Before any retrieval, the size is unknown and reported as 0.
        QCOMPARE(provider.progress()->maximum(), quint64(0));
        const bool ok = onWorker ? WorkerRetrieve(provider).wait() : provider.retrieve();
        QVERIFY(ok);
        QVERIFY(provider.isComplete());
        path = QString::fromStdString(provider.filePath());
        QVERIFY(path.startsWith(folder()));
        QCOMPARE(readFile(path), TestDownloadServer::generatedBody(0, size));
        // The frozen progress after the end: the whole file.
        QCOMPARE(provider.progress()->value(), quint64(size));
        QCOMPARE(provider.progress()->maximum(), quint64(size));
    }
    // A completed file outlives the provider, unlike the partial files in the tests below.
    QVERIFY(QFileInfo::exists(path));
}

void TestDownloadDataFileByUrlProvider::testWithoutPluginFailsAtOnce_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addRow("main thread") << false;
    QTest::addRow("worker thread") << true;
}

void TestDownloadDataFileByUrlProvider::testWithoutPluginFailsAtOnce()
{
    QFETCH(bool, onWorker);
    // This factory has no module, so it makes no download and retrieve() fails without any network
    // activity.
    FetchcoreTestFactory none(false);
    DownloadDataFileByUrlProvider provider(none.factory(), m_server->url(QStringLiteral("/a")), folder(), QString());
    QVERIFY(!(onWorker ? WorkerRetrieve(provider).wait() : provider.retrieve()));
    QCOMPARE(provider.error().code, 2);
    QCOMPARE(provider.error().category, QByteArray("GenericError"));
    const QByteArray location = provider.error().location;
    QVERIFY2(location.startsWith("src/kescl/data/qt/DownloadDataFileByUrlProvider.cpp,"), location.constData());
    QVERIFY(provider.errorText().empty());
    QVERIFY(provider.filePath().empty());
}

void TestDownloadDataFileByUrlProvider::testUnknownSizeAndAbortRemovesPartialFile()
{
    TestDownloadServer::Response response;
    response.framing = Framing::Chunked;
    // 1 MiB sent chunked; the server stalls after 40000 bytes, so the download stays running at a
    // known count.
    response.generatedSize = 1 << 20;
    response.stallAfter = 40000;
    m_server->setResponse(QStringLiteral("/setup.bin"), response);
    {
        DownloadDataFileByUrlProvider provider(
            m_factory->factory(), m_server->url(QStringLiteral("/setup.bin")), folder(), QString());
        WorkerRetrieve retrieval(provider);
        // The live progress is refreshed once a second: the bytes grow, the size stays unknown (0).
        QTRY_COMPARE(provider.progress()->value(), quint64(40000));
        QCOMPARE(provider.progress()->maximum(), quint64(0));
        QVERIFY(!retrieval.isDone());
        QVERIFY(provider.progress()->abort());
        QVERIFY(!retrieval.wait());
        QVERIFY(!provider.isComplete());
        QVERIFY(provider.error().code != 0);
        // After the end the progress is a snapshot: its abort changes nothing.
        QVERIFY(provider.progress()->abort());
        QCOMPARE(provider.progress()->value(), quint64(40000));
    }
    // Neither the unfinished download nor the provider leaves a partial file behind.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDownloadDataFileByUrlProvider::testFailedDownloadIsIncomplete()
{
    TestDownloadServer::Response response;
    // A failing status with a body: besides the code, the provider reports an error text.
    response.status = 404;
    response.body = "not here";
    m_server->setResponse(QStringLiteral("/setup.bin"), response);
    DownloadDataFileByUrlProvider provider(
        m_factory->factory(), m_server->url(QStringLiteral("/setup.bin")), folder(), QString());
    QVERIFY(!provider.retrieve());
    QVERIFY(!provider.isComplete());
    QVERIFY(provider.error().code != 0);
    QVERIFY(!provider.errorText().empty());
}

void TestDownloadDataFileByUrlProvider::testKnownFileRemovedWithoutDownload()
{
    const QString path = QDir(folder()).filePath(QStringLiteral("restored.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("partial");
    file.close();
    {
        DownloadDataFileByUrlProvider provider(
            m_factory->factory(), m_server->url(QStringLiteral("/setup.bin")), folder(), QString());
        // Adopting a known file makes the provider remove it on destruction, even though no
        // download ran.
        provider.setKnownFilePath(path);
        QCOMPARE(QString::fromStdString(provider.filePath()), path);
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestDownloadDataFileByUrlProvider::testDestroyedOnWorkerWhileDownloadRuns()
{
    TestDownloadServer::Response response;
    response.generatedSize = 1 << 20;
    // Stalls after 5000 bytes, so the provider is destroyed while its download is still running.
    response.stallAfter = 5000;
    m_server->setResponse(QStringLiteral("/setup.bin"), response);
    auto* provider = new DownloadDataFileByUrlProvider(
        m_factory->factory(), m_server->url(QStringLiteral("/setup.bin")), folder(), QString());
    QPointer<DownloadDataFileByUrlProvider> guard(provider);
    QSignalSpy finished(provider, &DownloadDataFileByUrlProvider::downloadFinished);
    // Starts the download through the meta-object on the main thread, the thread the provider
    // lives on.
    QVERIFY(QMetaObject::invokeMethod(provider, "download"));
    QTRY_COMPARE(provider->progress()->value(), quint64(5000));
    // The worker lets go; the provider goes on its own thread, after leaving its download.
    std::thread worker([provider]() { QtOwnThreadDeleter()(provider); });
    worker.join();
    // The deletion is posted to the provider's own thread, so the event loop must run until the
    // guard clears.
    QTRY_VERIFY(guard.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Destroyed mid-download, the provider never reports a finish and leaves no file.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDownloadDataFileByUrlProvider::testTwoFilesUseTheFirst()
{
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    DownloadDataFileByUrlProvider provider(fakes, QUrl(QStringLiteral("http://127.0.0.1:1/a")), folder(), QString());
    QSignalSpy finished(&provider, &DownloadDataFileByUrlProvider::downloadFinished);
    QVERIFY(QMetaObject::invokeMethod(&provider, "download"));
    QCOMPARE(fakes->made.size(), 1);
    FakeDownload* download = fakes->made.first();
    AbstractDownloadPersistentInfo info = download->info();
    // The provider asks for a download into its folder.
    QCOMPARE(info.destinationKind, AbstractDownloadPersistentInfo::kDestinationFolder);
    QCOMPARE(info.destinationFolder, folder());
    DownloadFileInfo first;
    first.name = QStringLiteral("first.bin");
    first.totalSize = 10;
    // The first file is whole (10 of 10); the second is partial (5 of 20).
    first.pieces.append(DownloadFilePiece {0, 10});
    DownloadFileInfo second;
    second.name = QStringLiteral("second.bin");
    second.totalSize = 20;
    second.pieces.append(DownloadFilePiece {0, 5});
    info.files = {first, second};
    download->setInfo(info);
    download->setRunning(true);
    auto* live = dynamic_cast<AbstractDownloadOperationProgress*>(provider.progress());
    QVERIFY(live);
    // With two files, the live progress reports 0 for both value and maximum.
    live->doRefresh();
    QCOMPARE(live->value(), quint64(0));
    QCOMPARE(live->maximum(), quint64(0));
    // Stopping the download ends it: one finish signal, complete, with the first file as the
    // result.
    download->setRunning(false);
    QCOMPARE(finished.count(), 1);
    QVERIFY(provider.isComplete());
    QCOMPARE(QString::fromStdString(provider.filePath()), QDir(folder()).filePath(QStringLiteral("first.bin")));
}

void TestDownloadDataFileByUrlProvider::testShortFileIsIncomplete()
{
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    DownloadDataFileByUrlProvider provider(fakes, QUrl(QStringLiteral("http://127.0.0.1:1/a")), folder(), QString());
    QVERIFY(QMetaObject::invokeMethod(&provider, "download"));
    FakeDownload* download = fakes->made.first();
    AbstractDownloadPersistentInfo info = download->info();
    DownloadFileInfo file;
    file.name = QStringLiteral("short.bin");
    file.totalSize = 10;
    // 9 of 10 bytes: the download ends short.
    file.pieces.append(DownloadFilePiece {0, 9});
    info.files = {file};
    download->setInfo(info);
    download->setRunning(true);
    download->setRunning(false);
    QVERIFY(!provider.isComplete());
    // The frozen progress keeps what was received against the full size.
    QCOMPARE(provider.progress()->value(), quint64(9));
    QCOMPARE(provider.progress()->maximum(), quint64(10));
}

void TestDownloadDataFileByUrlProvider::testSupersededProgressLetsItsDownloadGo()
{
    const auto fakes = QSharedPointer<FakeDownloadFactory>::create();
    DownloadDataFileByUrlProvider provider(fakes, QUrl(QStringLiteral("http://127.0.0.1:1/a")), folder(), QString());
    // Counts live fake downloads, so only those made by this test are compared.
    const int before = FakeDownload::alive();
    QList<TOperationProgress<quint64>*> progresses;
    // Each call to download replaces the previous download; entries 2·i and 2·i + 1 are the live
    // and frozen progress of download i, and the fifth adds only its live one.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(QMetaObject::invokeMethod(&provider, "download"));
        FakeDownload* download = fakes->made.last();
        QVERIFY(download);
        AbstractDownloadPersistentInfo info = download->info();
        DownloadFileInfo file;
        file.name = QStringLiteral("file%1.bin").arg(i);
        file.totalSize = 10;
        file.pieces.append(DownloadFilePiece {0, 10});
        info.files = {file};
        download->setInfo(info);
        download->setRunning(true);
        progresses.append(provider.progress());
        // The last one is replaced before it ends.
        if (i < 4) {
            download->setRunning(false);
            progresses.append(provider.progress());
        }
    }
    // The sixth call supersedes the fifth download while it is still running.
    QVERIFY(QMetaObject::invokeMethod(&provider, "download"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the current download is alive; every progress handed out can still be read.
    QCOMPARE(FakeDownload::alive() - before, 1);
    for (int i = 0; i < 4; ++i) {
        // Even after its download was let go, the live progress still reads 10.
        QCOMPARE(progresses.at(2 * i)->value(), quint64(10));
        QCOMPARE(progresses.at(2 * i + 1)->value(), quint64(10));
        QCOMPARE(progresses.at(2 * i + 1)->maximum(), quint64(10));
    }
    // Aborting the superseded running download's progress must run through without its download;
    // processEvents delivers whatever the abort posts.
    progresses.last()->abort();
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(TestDownloadDataFileByUrlProvider)
#include "TestDownloadDataFileByUrlProvider.moc"
