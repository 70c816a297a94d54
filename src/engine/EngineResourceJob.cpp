// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineResourceJob.h"

#include <algorithm>

#include <QUrl>

#include "engine/CefEngineApi.h"
#include "engine/EngineResourceCallback.h"
#include "engine/EngineResourceExchange.h"
#include "engine/EngineTask.h"

namespace
{

constexpr int kBlockSize = 32 * 1024;
// Reads in one go before other requests of the IO thread get their turn.
constexpr int kReadsPerTurn = 16;

} // namespace

EngineResourceJob::EngineResourceJob(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request,
    std::shared_ptr<EngineResourceExchange> exchange)
    : m_handler(std::move(handler))
    , m_request(std::move(request))
    , m_exchange(std::move(exchange))
{
}

void EngineResourceJob::setRedirectVeto(
    CefRefPtr<CefRequestHandler> requestHandler, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame)
{
    m_requestHandler = std::move(requestHandler);
    m_browser = std::move(browser);
    m_frame = std::move(frame);
}

void EngineResourceJob::start()
{
    if (m_state != State::Created) {
        return;
    }
    // Set first: a Continue given inside ProcessRequest is queued and finds the job waiting.
    m_state = State::WaitingForHeaders;
    const bool taken
        = callHandler([this]() { return m_handler->ProcessRequest(m_request, new EngineResourceCallback(this)); });
    if (!taken && m_state != State::Done) {
        m_state = State::Done;
        m_handler = nullptr;
        letGoOfBrowser();
        m_exchange->finish(QNetworkReply::OperationCanceledError);
        return;
    }
    resumeIfAsked();
}

void EngineResourceJob::startWhileUiWaits()
{
    m_uiWaits = true;
    start();
    m_uiWaits = false;
}

void EngineResourceJob::requestResume()
{
    // Only the IO thread reads the flag; it is the job's own thread.
    if (CefCurrentlyOn(TID_IO) && m_inCall) {
        m_resumeAsked = true;
        return;
    }
    CefRefPtr<EngineResourceJob> self = this;
    CefPostTask(TID_IO, new EngineTask([self]() { self->resume(); }));
}

void EngineResourceJob::resumeIfAsked()
{
    if (m_resumeAsked) {
        m_resumeAsked = false;
        resume();
    }
}

void EngineResourceJob::resume()
{
    switch (m_state) {
    case State::WaitingForHeaders:
        readHeaders();
        break;
    case State::Reading:
        readBody();
        break;
    case State::Created:
    case State::Done:
        break;
    }
}

void EngineResourceJob::cancel()
{
    if (m_state == State::Done) {
        return;
    }
    abandon();
    m_exchange->finish(QNetworkReply::OperationCanceledError);
}

void EngineResourceJob::abandon()
{
    if (m_state == State::Done) {
        return;
    }
    m_state = State::Done;
    const CefRefPtr<CefResourceHandler> handler = std::move(m_handler);
    m_handler = nullptr;
    letGoOfBrowser();
    handler->Cancel();
}

void EngineResourceJob::letGoOfBrowser()
{
    m_requestHandler = nullptr;
    if (!m_browser && !m_frame) {
        return;
    }
    if (m_uiWaits) {
        // Not the last references: the waiting UI thread holds its own until after the wait.
        m_browser = nullptr;
        m_frame = nullptr;
        return;
    }
    // Browsers and frames belong to the UI thread; the last reference must not go here.
    CefPostTask(TID_UI, new EngineTask([browser = std::move(m_browser), frame = std::move(m_frame)]() {}));
    m_browser = nullptr;
    m_frame = nullptr;
}

void EngineResourceJob::readHeaders()
{
    CefRefPtr<CefResponse> response = CefResponse::Create();
    std::int64_t length = -1;
    CefString redirect;
    callHandler([&]() {
        m_handler->GetResponseHeaders(response, length, redirect);
        return true;
    });
    // A Continue given here means nothing more: the body is read next anyway.
    m_resumeAsked = false;
    if (m_state != State::WaitingForHeaders) {
        return;
    }
    EngineResourceExchange::Head head;
    head.status = response->GetStatus() > 0 ? response->GetStatus() : 200;
    head.statusText = QString::fromStdWString(response->GetStatusText());
    head.mimeType = QString::fromStdWString(response->GetMimeType());
    head.length = length >= 0 ? length : -1;
    response->GetHeaderMap(head.headers);
    if (!redirect.empty()) {
        CefString target = QUrl(QString::fromStdWString(m_request->GetURL()))
                               .resolved(QUrl(QString::fromStdWString(redirect)))
                               .toString(QUrl::FullyEncoded)
                               .toStdWString();
        if (m_requestHandler) {
            m_requestHandler->OnResourceRedirect(m_browser, m_frame, m_request, target);
        }
        // A target the request handler emptied is no redirect any more: the answer is as it stands.
        if (!target.empty()) {
            head.redirect = QUrl(QString::fromStdWString(target));
            m_exchange->setHead(head);
            complete();
            return;
        }
    }
    m_exchange->setHead(head);
    m_expected = head.length;
    m_state = State::Reading;
    readBody();
}

void EngineResourceJob::readBody()
{
    for (int round = 0; round < kReadsPerTurn; ++round) {
        if (m_expected >= 0 && m_read >= m_expected) {
            complete();
            return;
        }
        int wanted = kBlockSize;
        if (m_expected >= 0) {
            wanted = static_cast<int>(std::min<std::int64_t>(wanted, m_expected - m_read));
        }
        m_buffer.resize(static_cast<std::size_t>(wanted));
        int got = 0;
        const bool more = callHandler(
            [&]() { return m_handler->ReadResponse(m_buffer.data(), wanted, got, new EngineResourceCallback(this)); });
        if (m_state != State::Reading) {
            return;
        }
        if (!more) {
            // An answer that ends short of the length it announced is broken, not complete.
            complete(
                m_expected >= 0 && m_read < m_expected ? QNetworkReply::RemoteHostClosedError : QNetworkReply::NoError);
            return;
        }
        got = std::clamp(got, 0, wanted);
        const bool asked = std::exchange(m_resumeAsked, false);
        if (got == 0) {
            if (asked) {
                // The handler had more by the time its call returned.
                continue;
            }
            // The handler continues when it has more.
            return;
        }
        m_exchange->append(m_buffer.data(), got);
        m_read += got;
    }
    CefRefPtr<EngineResourceJob> self = this;
    CefPostTask(TID_IO, new EngineTask([self]() { self->resume(); }));
}

void EngineResourceJob::complete(QNetworkReply::NetworkError error)
{
    m_state = State::Done;
    m_handler = nullptr;
    letGoOfBrowser();
    m_exchange->finish(error);
}
