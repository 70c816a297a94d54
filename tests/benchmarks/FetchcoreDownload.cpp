// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Downloads one large generated file from a loopback server to disk, in turns through fetchcore
// (the plug-in from the program folder, over the network access chief) and through a bare
// QNetworkAccessManager writing a QFile, and prints the throughput of each, their ratio and the
// resident memory growth of each run. Run by scripts/benchmark-fetchcore, never by the suite.
//
// Usage: fetchcore_download_benchmark <program folder> <work folder> [MiB] [rounds]
#include <algorithm>
#include <cstdio>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include "client/network/DownloadsPluginLoader.h"
#include "client/network/NetworkAccessChief.h"
#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadModule.h"
#include "support/TestDownloadServer.h"

namespace
{
constexpr double kMiB = 1024.0 * 1024.0;

qint64 statusKib(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

/** Sets the peak resident size back to the current one, so that VmHWM tells this run's peak. */
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) {
        clearRefs.write("5");
    }
}

struct Run
{
    bool ok = false;
    double seconds = 0;
    double growthMiB = 0;
};

/** Runs one download with measuring around it; download() returns true when the file is whole. */
template <typename Download>
Run measure(const QString& path, qint64 size, Download download)
{
    QFile::remove(path);
    resetPeak();
    const qint64 before = statusKib("VmRSS");
    QElapsedTimer timer;
    timer.start();
    Run run;
    run.ok = download() && QFileInfo(path).size() == size;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.growthMiB = (statusKib("VmHWM") - before) / 1024.0;
    if (run.ok) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        file.seek(size - 4096);
        run.ok = file.read(4096) == TestDownloadServer::generatedBody(size - 4096, 4096);
    }
    QFile::remove(path);
    return run;
}

bool bareDownload(const QUrl& url, const QString& path)
{
    QNetworkAccessManager manager;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    // The read-ahead fetchcore allows itself, so that only the download code differs; unbounded,
    // the bare client piles the download up in memory whenever the disk falls behind.
    reply->setReadBufferSize(4 * 1024 * 1024);
    bool ok = true;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&]() {
        if (file.write(reply->readAll()) < 0) {
            ok = false;
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    file.write(reply->readAll());
    ok = ok && reply->error() == QNetworkReply::NoError && file.flush();
    delete reply;
    return ok;
}

bool fetchcoreDownload(AbstractDownloadModule& module, const QSharedPointer<NetworkAccessChief>& chief, qint64 id,
    const QUrl& url, const QString& folder)
{
    std::unique_ptr<AbstractDownload> download = module.createDownload(id, chief, nullptr);
    AbstractDownloadPersistentInfo info;
    info.url = url;
    info.destinationKind = AbstractDownloadPersistentInfo::kDestinationFolder;
    info.destinationFolder = folder;
    // The file may be far larger than the plug-in's own limit for a file.
    info.properties.insert(
        QString::fromLatin1(AbstractDownloadPersistentInfo::kPropertyMaxSize), std::numeric_limits<qint64>::max());
    download->setInfo(info);
    QEventLoop loop;
    QObject::connect(download.get(), &AbstractDownload::running, &loop, [&loop](bool running) {
        if (!running) {
            loop.quit();
        }
    });
    download->doCommand(AbstractDownloadCommand::Start);
    loop.exec();
    return download->lastError().code == 0;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: %s <program folder> <work folder> [MiB] [rounds]\n", argv[0]);
        return 2;
    }
    const QString programFolder = arguments.at(1);
    const QString workFolder = arguments.at(2);
    const qint64 size = qint64(arguments.value(3, QStringLiteral("1024")).toLongLong()) * 1024 * 1024;
    const int rounds = arguments.value(4, QStringLiteral("3")).toInt();
    QDir().mkpath(workFolder);

    std::unique_ptr<AbstractDownloadModule> module
        = loadDownloadsModuleFile(QDir(programFolder).filePath(QStringLiteral("libfetchcore.so")));
    if (!module) {
        std::fprintf(stderr, "fetchcore_download_benchmark: no libfetchcore.so in %s\n", qPrintable(programFolder));
        return 2;
    }
    const auto chief = QSharedPointer<NetworkAccessChief>::create();

    // The server streams from its own thread, the same for both clients.
    QThread serverThread;
    auto* server = new TestDownloadServer;
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        server,
        [server, size, &listening]() {
            TestDownloadServer::Response response;
            response.generatedSize = size;
            server->setResponse(QStringLiteral("/big.bin"), response);
            listening = server->start();
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "fetchcore_download_benchmark: the loopback server did not start\n");
        return 2;
    }
    const QUrl url = server->url(QStringLiteral("/big.bin"));
    const QString path = QDir(workFolder).filePath(QStringLiteral("big.bin"));

    std::printf("%lld MiB from %s, %d rounds\n", size / (1024 * 1024), qPrintable(url.toString()), rounds);
    QVector<double> fetchcoreSpeeds;
    QVector<double> bareSpeeds;
    double fetchcoreGrowth = 0;
    double bareGrowth = 0;
    bool allOk = true;
    for (int round = 0; round < rounds; ++round) {
        const Run bare = measure(path, size, [&]() { return bareDownload(url, path); });
        const Run ours
            = measure(path, size, [&]() { return fetchcoreDownload(*module, chief, round, url, workFolder); });
        allOk = allOk && bare.ok && ours.ok;
        bareSpeeds.append(size / kMiB / bare.seconds);
        fetchcoreSpeeds.append(size / kMiB / ours.seconds);
        bareGrowth = std::max(bareGrowth, bare.growthMiB);
        fetchcoreGrowth = std::max(fetchcoreGrowth, ours.growthMiB);
        std::printf("round %d: bare %.0f MiB/s (+%.1f MiB), fetchcore %.0f MiB/s (+%.1f MiB)%s\n", round + 1,
            bareSpeeds.last(), bare.growthMiB, fetchcoreSpeeds.last(), ours.growthMiB,
            (bare.ok && ours.ok) ? "" : "  INCOMPLETE");
        std::fflush(stdout);
    }
    QMetaObject::invokeMethod(
        server, [server]() { server->close(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    const double ratio = median(fetchcoreSpeeds) / median(bareSpeeds);
    const bool fast = ratio >= 0.9;
    const bool lean = fetchcoreGrowth < 32.0;
    std::printf("median: bare %.0f MiB/s, fetchcore %.0f MiB/s, ratio %.2f (target >= 0.90) %s\n", median(bareSpeeds),
        median(fetchcoreSpeeds), ratio, fast ? "ok" : "MISSED");
    std::printf("resident growth: bare %.1f MiB, fetchcore %.1f MiB (target < 32) %s\n", bareGrowth, fetchcoreGrowth,
        lean ? "ok" : "MISSED");
    return (allOk && fast && lean) ? 0 : 1;
}
