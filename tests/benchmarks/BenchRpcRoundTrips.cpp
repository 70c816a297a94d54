// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
//
// Round trips per second of the page's "api" calls through the whole call stack (scheme
// factories, handler manager, handler, dispatch, method, JSON reply), next to the same engine
// serving a fixed answer from a bare handler. Both run on the recording adapter's IO thread.

#include <cstdio>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSharedPointer>
#include <QTemporaryDir>

#include "client/rpc/WbaQcjModule.h"
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "client/settings/AppInfo.h"
#include "client/wbahost/CcAppWbaRpcRoot.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "support/WbaTestHost.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "wba/Callback.h"
#include "wba/Entry.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/ResourceHandler.h"
#include "wba/Response.h"
#include "wba/SchemeHandlerFactory.h"

namespace
{
const char kAnswer[] = "[\n    \"0.1.0.29\"\n]\n";

/** What an engine needs at the least to answer: status, type and a fixed body. */
class BareHandler : public WBA::ResourceHandler
{
public:
    void Cancel() override
    {
    }
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& /*redirectUrl*/) override
    {
        response->SetStatus(200);
        response->SetMimeType(L"text/html");
        responseLength = sizeof(kAnswer) - 1;
    }
    WBA::ResourceResult ProcessRequest(std::shared_ptr<WBA::Request>, std::shared_ptr<WBA::Callback> callback) override
    {
        callback->Continue();
        return WBA::ResourceResult::Handled;
    }
    bool ReadResponse(void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead,
        std::shared_ptr<WBA::Callback> /*callback*/) override
    {
        const int count = std::min(bytesToRead, static_cast<std::int32_t>(sizeof(kAnswer) - 1) - m_offset);
        std::memcpy(buffer, kAnswer + m_offset, static_cast<std::size_t>(count));
        m_offset += count;
        bytesRead = count;
        return count > 0;
    }

private:
    int m_offset = 0;
};

class BareFactory : public WBA::SchemeHandlerFactory
{
public:
    bool CanHandle(const std::wstring&, const std::wstring&) override
    {
        return true;
    }
    std::shared_ptr<WBA::ResourceHandler> Create(const std::wstring&, std::shared_ptr<WBA::Request>) override
    {
        return std::make_shared<BareHandler>();
    }
};

/** A response that keeps nothing, and a callback that does nothing: the engine's side of one answer. */
class NullResponse : public WBA::Response
{
public:
    void SetStatus(std::int32_t status) override
    {
        lastStatus = status;
    }
    void SetMimeType(const std::wstring&) override
    {
    }
    std::int32_t lastStatus = 0;
};

class NullCallback : public WBA::Callback
{
public:
    void Cancel() override
    {
    }
    void Continue() override
    {
    }
};

/**
 * Answers per second when the engine's IO thread asks factory for a handler and reads its whole
 * answer, without any thread hop: the cost of the host's side alone. -1 when an answer failed.
 */
double directAnswers(WBA::SchemeHandlerFactory& factory, const std::shared_ptr<WBA::Request>& request, int count)
{
    const auto response = std::make_shared<NullResponse>();
    const auto callback = std::make_shared<NullCallback>();
    char buffer[4096];
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const auto handler = factory.Create(L"https", request);
        if (!handler || handler->ProcessRequest(request, callback) != WBA::ResourceResult::Handled) {
            return -1;
        }
        std::int64_t length = -1;
        std::wstring redirect;
        handler->GetResponseHeaders(response, length, redirect);
        std::int64_t total = 0;
        std::int32_t read = 0;
        while (total < length && handler->ReadResponse(buffer, sizeof(buffer), read, callback)) {
            total += read;
        }
        if (response->lastStatus != 200 || total != length) {
            return -1;
        }
        if (i % 1000 == 0) {
            // Lets the handler manager drop the handlers that have answered.
            QCoreApplication::processEvents();
        }
    }
    const double rate = count * 1000.0 / std::max<qint64>(1, timer.elapsed());
    QCoreApplication::processEvents();
    return rate;
}

/** Round trips per second of url; -1 when an answer was not the expected one. */
double roundTrips(WbaTestHost& host, const QString& url, const std::string& body, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const WbaServedRequest served = host.request(QStringLiteral("POST"), url, body);
        if (served.status != 200 || served.body.empty()) {
            return -1;
        }
    }
    return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    const auto table = QSharedPointer<SqlSettingsTable>::create(
        QSharedPointer<MultiThreadedSqlDatabaseManager>::create(dir.filePath(QStringLiteral("db.sqlite")), QString()));
    table->setValue(QStringLiteral("js_note"), QStringLiteral("kept"));

    WbaTestHost host;
    host.addCustomScheme(QStringLiteral("bare"), std::make_shared<BareFactory>());
    if (!host.start(QSharedPointer<CcAppWbaRpcRoot>::create(nullptr, table), false)) {
        std::fprintf(stderr, "the recording adapter did not start\n");
        return 1;
    }
    // Warm up both paths once, so first-use costs are not measured.
    roundTrips(host, QStringLiteral("bare://api/app/version"), "[]", 100);
    roundTrips(host, QStringLiteral("https://api/app/version"), "[]", 100);

    // The host's side alone: factory, handler, dispatch, method and reply, on this one thread.
    const auto request = host.entry()->CreateRequest();
    request->SetUrl(L"https://api/app/version");
    request->SetMethod(L"POST");
    const auto postData = host.entry()->CreatePostData();
    postData->SetBytes("[]", 2);
    request->SetPostData(postData);
    BareFactory bareFactory;
    directAnswers(bareFactory, request, 100);
    directAnswers(*host.module()->factoriesManager(), request, 100);
    const double directBare = directAnswers(bareFactory, request, count);
    const double directApi = directAnswers(*host.module()->factoriesManager(), request, count);
    host.player()->clearCalls();

    // The whole trip: the request played on the engine's IO thread and its answer handed back.
    const double bare = roundTrips(host, QStringLiteral("bare://api/app/version"), "[]", count);
    const double version = roundTrips(host, QStringLiteral("https://api/app/version"), "[]", count);
    const double setting = roundTrips(host, QStringLiteral("https://api/settings/value"), "[\"note\"]", count);
    if (directBare <= 0 || directApi <= 0 || bare <= 0 || version <= 0 || setting <= 0) {
        std::fprintf(stderr, "a round trip failed\n");
        return 1;
    }
    std::printf("host side alone, on one thread (factory, handler, whole answer read):\n");
    std::printf("  bare answer:             %10.2f us per answer\n", 1e6 / directBare);
    std::printf("  api app/version:         %10.2f us per call\n", 1e6 / directApi);
    std::printf("played by the recording adapter (thread hops and waits included):\n");
    std::printf("  bare engine answer:      %10.0f round trips/s\n", bare);
    std::printf("  api app/version:         %10.0f round trips/s\n", version);
    std::printf("  api settings/value:      %10.0f round trips/s (SQLite read each call)\n", setting);
    std::printf("  ratio app/version:       %10.2f (target: at least 0.60)\n", version / bare);
    return version / bare >= 0.6 ? 0 : 2;
}
