// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Benchmark: how fast a page reads large answers of the application's resource handlers through
// the engine. A page on the made-up host "https://files" reads 100 MB in answers of 1, 10 and
// 100 MB with XMLHttpRequest, a few turns each, and posts the best time of each size back to the
// host; the program prints MB/s per size and the ratio of the fastest to the slowest rate (linear
// reading: near 1).
// Usage: engine_largeanswers [runs]   (default 5)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QUrl>

#include "engine/BytesResourceHandler.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefClient.h"
#include "engine/CefEngineApi.h"
#include "engine/CefResourceHandler.h"
#include "engine/CefSchemeHandlerFactory.h"
#include "engine/NullCefClient.h"

namespace
{

// Answer sizes in MB. Each must divide 100, because the page counts a turn down from 100 / size
// answers and stops only when the count is exactly zero; 30, for example, would never reach zero
// and would run until the 900 s limit in main.
const QList<int> kSizesMb = {1, 10, 100};

// Serves the page and its answers, and takes back the page's result on /result. Create can run on
// an engine thread while main polls, so the result is handed over through mutex and done.
class Files : public CefSchemeHandlerFactory
{
public:
    // Set by main before the factory is registered, and only read afterwards.
    QByteArray page;
    std::mutex mutex;
    QByteArray result;
    // Set only after result is written under the lock, so once main sees it true, the copy made
    // under the lock holds the page's result.
    std::atomic<bool> done {false};

    CefRefPtr<CefResourceHandler> Create(
        CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&, CefRefPtr<CefRequest> request) override
    {
        const QUrl url(QString::fromStdWString(request->GetURL()));
        if (url.path() == QLatin1String("/bench.html")) {
            return new BytesResourceHandler(page, "text/html");
        }
        if (url.path().startsWith(QLatin1String("/mb/"))) {
            // The rest of the path after "/mb/" gives the size, e.g. "/mb/10" yields 10 × 1024 ×
            // 1024 = 10,485,760 bytes of 'x', which is what the page's length check expects.
            return new BytesResourceHandler(QByteArray(url.path().mid(4).toInt() * 1024 * 1024, 'x'), "text/plain");
        }
        if (url.path() == QLatin1String("/result")) {
            std::lock_guard<std::mutex> lock(mutex);
            // The query is the percent-encoded JSON of the page's best times, kept as UTF-8 bytes
            // for main to parse.
            result = QUrl::fromPercentEncoding(url.query().toLatin1()).toUtf8();
            done = true;
            return new BytesResourceHandler("ok", "text/plain");
        }
        return nullptr;
    }
};

// Fills %1 with "1,10,100" and %2 with runs. With 5 runs the page queues five turns of 1 MB (100
// answers each), then of 10 MB (10 each), then of 100 MB (1 each). It keeps each size's best time,
// and a -1 marking a failed answer is never replaced.
QByteArray benchPage(int runs)
{
    QStringList sizes;
    for (int size : kSizesMb) {
        sizes << QString::number(size);
    }
    return QStringLiteral(R"(<!DOCTYPE html><html><body><script>
var sizes = [%1], runs = %2, best = {}, queue = [];
// Each turn reads 100 MB in answers of one size, so that every size is timed over as long.
sizes.forEach(function (size) { for (var r = 0; r < runs; ++r) { queue.push(size); } });
function turn(size, left, started) {
    if (left === 0) {
        var ms = performance.now() - started;
        if (!(size in best) || (best[size] >= 0 && ms < best[size])) { best[size] = ms; }
        setTimeout(next, 0);
        return;
    }
    var x = new XMLHttpRequest();
    x.onloadend = function () {
        if (x.status !== 200 || x.responseText.length !== size * 1048576) { best[size] = -1; setTimeout(next, 0); return; }
        turn(size, left - 1, started);
    };
    x.open('GET', '/mb/' + size);
    x.send();
}
function next() {
    if (queue.length === 0) {
        var x = new XMLHttpRequest();
        x.open('GET', '/result?' + encodeURIComponent(JSON.stringify(best)));
        x.send();
        return;
    }
    var size = queue.shift();
    turn(size, 100 / size, performance.now());
}
next();
</script></body></html>)")
        .arg(sizes.join(QLatin1Char(',')))
        .arg(runs)
        .toUtf8();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A missing count gives 5. A count that is zero, negative or not a number is raised to 1.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    CefSettings settings;
    settings.log_severity = LOGSEVERITY_DISABLE;
    if (CefExecuteProcess(CefMainArgs(), nullptr, nullptr) >= 0
        || !CefInitialize(CefMainArgs(), settings, nullptr, nullptr)) {
        std::fprintf(stderr, "engine_largeanswers: the engine did not start\n");
        return 1;
    }
    CefRefPtr<Files> files = new Files();
    files->page = benchPage(runs);
    // Registered before the browser is created, so the page's first request already reaches the
    // factory.
    CefRegisterSchemeHandlerFactory(L"https", L"files", files);
    CefWindowInfo info;
    info.width = 300;
    info.height = 200;
    CefBrowserHost::CreateBrowser(info, new NullCefClient(), L"https://files/bench.html", {}, nullptr);
    QElapsedTimer elapsed;
    elapsed.start();
    // Polls in slices of at most 50 ms until the page reports or 900,000 ms (15 minutes) pass.
    while (!files->done && elapsed.elapsed() < 900000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QByteArray result;
    {
        std::lock_guard<std::mutex> lock(files->mutex);
        result = files->result;
    }
    CefShutdown();
    if (result.isEmpty()) {
        std::fprintf(stderr, "engine_largeanswers: the page gave no result\n");
        return 1;
    }
    // {"1":ms,"10":ms,"100":ms}
    double slowest = 0;
    double fastest = 0;
    for (int size : kSizesMb) {
        const QByteArray key = '"' + QByteArray::number(size) + "\":";
        const int at = result.indexOf(key);
        // For a result {"1":812.4,"10":640.2,"100":598.7} and key "10": the text after the key
        // splits on ',' to "640.2", then on '}' to 640.2. The last key ends in '}', so it still
        // splits cleanly. The quote after the size keeps "1" from matching "10". A missing key
        // gives -1.
        const double ms = at < 0 ? -1 : result.mid(at + key.size()).split(',').value(0).split('}').value(0).toDouble();
        if (ms <= 0) {
            std::printf("%4d MB: failed\n", size);
            return 1;
        }
        // Each turn read 100 MB in answers of this size.
        const double rate = 100 / (ms / 1000.0);
        std::printf("%4d MB answers: %8.1f MB/s\n", size, rate);
        // Zero marks "no rate yet"; every stored rate is positive, so the ratio below never
        // divides by zero.
        slowest = slowest == 0 ? rate : std::min(slowest, rate);
        fastest = std::max(fastest, rate);
    }
    std::printf("fastest / slowest rate: %.2f (linear reading: below 2)\n", fastest / slowest);
    return 0;
}
