// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Benchmark: page-to-host round trips per second. The same page posts a small JSON body to the
// "api" host again and again, one request after the other, in turns: in a browser of cefview whose
// "api" host answers "/echo" from a scheme handler factory; in a browser of cefview calling
// "app/version" through tavdesk's own call stack (the web UI module's factories, the handler
// manager, dispatch on the root object and the JSON reply); and in a bare QtWebKit page whose
// network access manager answers "/echo" itself. Prints the median rates and the ratios of both
// cefview browsers to the bare page, and the processor time of the whole program (user and system,
// all threads) per measured round trip of each, so that a rate bought with a busy core shows.
// Usage: cefview_roundtrips [round trips]   (default 3000)
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSharedPointer>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWidget>

#include "benchmarks/BenchmarkHost.h"
#include "benchmarks/NullClient.h"
#include "client/rpc/WbaQcjModule.h"
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "client/wbahost/CcAppWbaRpcRoot.h"
#include "wba/Callback.h"
#include "wba/Client.h"
#include "wba/Entry.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/ResourceHandler.h"
#include "wba/Response.h"
#include "wba/SchemeHandlerFactory.h"
#include "wba/SchemeInfo.h"
#include "wba/Settings.h"
#include "wba/WindowInfo.h"

namespace
{

constexpr int kDefaultRoundTrips = 3000;
constexpr int kWarmUpRoundTrips = 200;
constexpr int kTurns = 5;

/** Where a page's calls go and what they carry. */
struct Call
{
    QString url;
    QString body;
};

// The bare answer of both engines: the body sent, back again.
const Call kEcho
    = {QStringLiteral("https://api/echo"), QStringLiteral("'{\"method\":\"ping\",\"params\":[' + left + ']}'")};
// The program's own answer: the version, read from the root object of the page's calls.
const Call kVersion = {QStringLiteral("https://api/app/version"), QStringLiteral("'[]'")};

// Runs the warm-up, then the measured round trips of call, and posts the measured time to /result.
QByteArray benchPage(int roundTrips, const Call& call)
{
    return QStringLiteral(R"(<!DOCTYPE html><html><body><script>
function post(url, body, then) {
    var x = new XMLHttpRequest();
    x.open('POST', url, true);
    x.setRequestHeader('Content-Type', 'application/json');
    x.onload = function () {
        if (x.status !== 200) { post('https://api/result', 'failed with ' + x.status, function () {}); return; }
        then(x.responseText);
    };
    x.onerror = function () { post('https://api/result', 'error', function () {}); };
    x.send(body);
}
function loop(left, then) {
    if (left === 0) { then(); return; }
    post('%3', %4, function () { loop(left - 1, then); });
}
loop(%1, function () {
    post('https://api/start', '', function () {
        var started = Date.now();
        loop(%2, function () { post('https://api/result', String(Date.now() - started), function () {}); });
    });
});
</script></body></html>)")
        .arg(kWarmUpRoundTrips)
        .arg(roundTrips)
        .arg(call.url, call.body)
        .toUtf8();
}

/** Processor time of the whole process so far, user and system of all its threads, in microseconds. */
double processCpuMicroseconds()
{
    return static_cast<double>(std::clock()) * 1e6 / CLOCKS_PER_SEC;
}

/** What both hosts answer: the page, the echo of each body, and the start and end of the run. */
struct Answers
{
    QByteArray page;
    std::mutex mutex;
    QByteArray result;
    double cpuAtStart = 0;
    double cpuAtEnd = 0;
    std::atomic<bool> done {false};

    /** Ready for the next run of page. */
    void reset(const QByteArray& newPage)
    {
        std::lock_guard<std::mutex> lock(mutex);
        page = newPage;
        result.clear();
        cpuAtStart = 0;
        cpuAtEnd = 0;
        done = false;
    }

    /** Whether path is one of the answers here. */
    static bool knows(const QString& path)
    {
        return path == QLatin1String("/echo") || path == QLatin1String("/bench") || path == QLatin1String("/start")
            || path == QLatin1String("/result");
    }

    /** The body for path; 200 for all but unknown paths. */
    int answer(const QString& path, const QByteArray& body, QByteArray& out, QByteArray& mimeType)
    {
        mimeType = "application/json";
        if (path == QLatin1String("/echo")) {
            out = body;
            return 200;
        }
        if (path == QLatin1String("/bench")) {
            std::lock_guard<std::mutex> lock(mutex);
            out = page;
            mimeType = "text/html";
            return 200;
        }
        if (path == QLatin1String("/start")) {
            std::lock_guard<std::mutex> lock(mutex);
            cpuAtStart = processCpuMicroseconds();
            out.clear();
            return 200;
        }
        if (path == QLatin1String("/result")) {
            std::lock_guard<std::mutex> lock(mutex);
            cpuAtEnd = processCpuMicroseconds();
            result = body;
            done = true;
            out.clear();
            return 200;
        }
        out.clear();
        return 404;
    }
};

/** cefview's side: one handler per request, answering at once. */
class ApiHandler : public WBA::ResourceHandler
{
public:
    explicit ApiHandler(Answers& answers)
        : m_answers(answers)
    {
    }
    void Cancel() override
    {
    }
    WBA::ResourceResult ProcessRequest(
        std::shared_ptr<WBA::Request> request, std::shared_ptr<WBA::Callback> callback) override
    {
        QByteArray body;
        if (const auto postData = request->GetPostData()) {
            body.resize(static_cast<int>(postData->GetBytesCount()));
            postData->GetBytes(static_cast<std::size_t>(body.size()), body.data());
        }
        m_status = m_answers.answer(QUrl(QString::fromStdWString(request->GetUrl())).path(), body, m_body, m_mimeType);
        callback->Continue();
        return WBA::ResourceResult::Handled;
    }
    void GetResponseHeaders(std::shared_ptr<WBA::Response> response, std::int64_t& length, std::wstring&) override
    {
        response->SetStatus(m_status);
        response->SetMimeType(QString::fromLatin1(m_mimeType).toStdWString());
        length = m_body.size();
    }
    bool ReadResponse(
        void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback>) override
    {
        bytesRead = std::min(bytesToRead, static_cast<std::int32_t>(m_body.size() - m_offset));
        std::memcpy(buffer, m_body.constData() + m_offset, static_cast<std::size_t>(bytesRead));
        m_offset += bytesRead;
        return bytesRead > 0;
    }

private:
    Answers& m_answers;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_mimeType;
    int m_offset = 0;
};

class ApiFactory : public WBA::SchemeHandlerFactory
{
public:
    explicit ApiFactory(Answers& answers)
        : m_answers(answers)
    {
    }
    /** The page, the echo and the result; every other path is left to the program's calls. */
    bool CanHandle(const std::wstring&, const std::wstring& url) override
    {
        return Answers::knows(QUrl(QString::fromStdWString(url)).path());
    }
    std::shared_ptr<WBA::ResourceHandler> Create(const std::wstring&, std::shared_ptr<WBA::Request>) override
    {
        return std::make_shared<ApiHandler>(m_answers);
    }

private:
    Answers& m_answers;
};

/** The bare page's answer: complete from the start, told to the page once it listens. */
class DirectReply : public QNetworkReply
{
public:
    DirectReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, int status,
        const QByteArray& mimeType, const QByteArray& body, QObject* parent)
        : QNetworkReply(parent)
        , m_body(body)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
        setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        QTimer::singleShot(0, this, [this]() {
            emit metaDataChanged();
            emit readyRead();
            setFinished(true);
            emit finished();
        });
    }
    void abort() override
    {
    }
    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_offset + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin<qint64>(maxSize, m_body.size() - m_offset);
        if (count <= 0) {
            return isFinished() ? -1 : 0;
        }
        std::memcpy(data, m_body.constData() + m_offset, static_cast<std::size_t>(count));
        m_offset += static_cast<int>(count);
        return count;
    }

private:
    QByteArray m_body;
    int m_offset = 0;
};

class DirectNetworkAccess : public QNetworkAccessManager
{
public:
    explicit DirectNetworkAccess(Answers& answers)
        : m_answers(answers)
    {
    }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        if (request.url().host() != QLatin1String("api")) {
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        }
        const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
        QByteArray out;
        QByteArray mimeType;
        const int status = m_answers.answer(request.url().path(), body, out, mimeType);
        return new DirectReply(request, op, status, mimeType, out, this);
    }

private:
    Answers& m_answers;
};

/** Round trips per second of the run that just ended; 0 when it failed. */
double rate(Answers& answers, int roundTrips)
{
    std::lock_guard<std::mutex> lock(answers.mutex);
    bool ok = false;
    const double ms = QString::fromUtf8(answers.result).toDouble(&ok);
    return ok && ms > 0 ? roundTrips * 1000.0 / ms : 0;
}

/** Microseconds of processor time per round trip of the run that just ended. */
double cpuPerRoundTrip(Answers& answers, int roundTrips)
{
    std::lock_guard<std::mutex> lock(answers.mutex);
    return (answers.cpuAtEnd - answers.cpuAtStart) / roundTrips;
}

/** One contender's measured runs. */
struct Runs
{
    std::vector<double> rates;
    std::vector<double> cpu;

    void add(Answers& answers, int roundTrips)
    {
        rates.push_back(rate(answers, roundTrips));
        cpu.push_back(cpuPerRoundTrip(answers, roundTrips));
    }
    bool allAnswered() const
    {
        return std::find(rates.begin(), rates.end(), 0.0) == rates.end();
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool waitForResult(Answers& answers)
{
    QElapsedTimer waited;
    waited.start();
    while (!answers.done && waited.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return answers.done;
}

/** Runs page in a new cefview browser and adds its rate and processor time to runs; false when it did not finish. */
bool runInCefview(WBA::Entry& entry, const std::shared_ptr<WBA::WindowInfo>& info, Answers& answers,
    const QByteArray& page, Runs& runs, int roundTrips)
{
    answers.reset(page);
    if (!entry.CreateBrowser(info, std::make_shared<NullClient>(), L"https://api/bench", entry.CreateBrowserSettings())
        || !waitForResult(answers)) {
        return false;
    }
    runs.add(answers, roundTrips);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int roundTrips
        = qMax(1, app.arguments().value(1).toInt() > 0 ? app.arguments().value(1).toInt() : kDefaultRoundTrips);

    WBA::Entry* entry = BenchmarkHost::bindCefview();
    if (!entry) {
        return 2;
    }
    Answers viaCefview;
    // The benchmark's own paths first, then the program's module for all other calls of the page,
    // which reach the root object as in tavdesk.
    WbaQcjModule module(
        nullptr, QSharedPointer<CcAppWbaRpcRoot>::create(nullptr, nullptr), QStringLiteral("https"), false);
    // The benchmark page is the web UI here: its calls name its origin, which the program admits.
    module.setWebUiUrl(QUrl(QStringLiteral("https://api/bench")));
    const auto routes = std::make_shared<WbaSchemeHandlerFactoriesManager>();
    routes->add(std::make_shared<ApiFactory>(viaCefview));
    routes->add(module.factoriesManager());
    WBA::SchemeInfo api;
    api.scheme = L"https";
    api.domain = L"api";
    api.factory = routes;
    api.isStandard = true;
    entry->AddCustomScheme(api);
    const auto args = entry->CreateMainArgs(nullptr);
    if (!entry->Initialize(args, entry->CreateSettings(), nullptr)) {
        return 3;
    }
    QWidget window;
    const auto info = BenchmarkHost::fill(*entry, window, 400, 300);
    Answers direct;
    DirectNetworkAccess network(direct);
    QWebPage page;
    page.setNetworkAccessManager(&network);

    // Turns of both, so that a busy moment of the machine does not fall on one side only.
    Runs cefviewRuns;
    Runs rpcRuns;
    Runs bareRuns;
    for (int turn = 0; turn < kTurns; ++turn) {
        if (!runInCefview(*entry, info, viaCefview, benchPage(roundTrips, kEcho), cefviewRuns, roundTrips)
            || !runInCefview(*entry, info, viaCefview, benchPage(roundTrips, kVersion), rpcRuns, roundTrips)) {
            std::fprintf(stderr, "the cefview page did not finish\n");
            return 4;
        }
        direct.reset(benchPage(roundTrips, kEcho));
        page.mainFrame()->load(QUrl(QStringLiteral("https://api/bench")));
        if (!waitForResult(direct)) {
            std::fprintf(stderr, "the bare page did not finish\n");
            return 5;
        }
        bareRuns.add(direct, roundTrips);
    }
    entry->Shutdown();
    if (!cefviewRuns.allAnswered() || !rpcRuns.allAnswered() || !bareRuns.allAnswered()) {
        std::fprintf(stderr, "a page's calls were not answered\n");
        return 6;
    }
    const double cefviewRate = median(cefviewRuns.rates);
    const double rpcRate = median(rpcRuns.rates);
    const double bareRate = median(bareRuns.rates);
    const double cefviewCpu = median(cefviewRuns.cpu);
    const double rpcCpu = median(rpcRuns.cpu);
    const double bareCpu = median(bareRuns.cpu);

    std::printf("round trips     %d after %d to warm up, median of %d turns\n", roundTrips, kWarmUpRoundTrips, kTurns);
    std::printf("cefview         %.0f round trips/s, %.1f us CPU each (/echo)\n", cefviewRate, cefviewCpu);
    std::printf("cefview + RPC   %.0f round trips/s, %.1f us CPU each (app/version through tavdesk's calls)\n", rpcRate,
        rpcCpu);
    std::printf("bare QtWebKit   %.0f round trips/s, %.1f us CPU each (/echo)\n", bareRate, bareCpu);
    const double ratio = bareRate > 0 ? cefviewRate / bareRate : 0;
    std::printf("ratio cefview   %.3f (target at least 0.8): %s\n", ratio, ratio >= 0.8 ? "met" : "missed");
    const double rpcRatio = bareRate > 0 ? rpcRate / bareRate : 0;
    std::printf("ratio RPC       %.3f (target at least 0.7): %s\n", rpcRatio, rpcRatio >= 0.7 ? "met" : "missed");
    const double cpuRatio = bareCpu > 0 ? cefviewCpu / bareCpu : 0;
    std::printf("CPU cefview     %.2f of the bare page's per round trip (target at most 1.5): %s\n", cpuRatio,
        cpuRatio > 0 && cpuRatio <= 1.5 ? "met" : "missed");
    const double rpcCpuRatio = bareCpu > 0 ? rpcCpu / bareCpu : 0;
    std::printf("CPU RPC         %.2f of the bare page's per round trip (target at most 1.5): %s\n", rpcCpuRatio,
        rpcCpuRatio > 0 && rpcCpuRatio <= 1.5 ? "met" : "missed");
    return 0;
}
