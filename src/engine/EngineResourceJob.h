// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QNetworkReply>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"
#include "engine/CefRequestHandler.h"
#include "engine/CefResourceHandler.h"

class EngineResourceExchange;

/**
 * Drives one application resource handler through a request on the IO thread: ProcessRequest,
 * the headers once Continue came, then the body until it ends or the stated length is read. Its
 * results go into the exchange. Every method but the constructor runs on the IO thread.
 */
class EngineResourceJob : public CefBase
{
public:
    EngineResourceJob(CefRefPtr<CefResourceHandler> handler, CefRefPtr<CefRequest> request,
        std::shared_ptr<EngineResourceExchange> exchange);

    /** The browser's request handler hears of redirects the handler gives, and may change them. */
    void setRedirectVeto(
        CefRefPtr<CefRequestHandler> requestHandler, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
    void start();
    /**
     * start() while the UI thread waits for it and holds the browser and frame itself: should the
     * job end at once, their references can go here rather than by a task to the UI thread.
     */
    void startWhileUiWaits();
    /** The handler's Continue: headers or more body can be read. */
    void resume();
    /**
     * The handler's Continue from any thread: given inside one of the handler's own calls on the
     * IO thread, it is taken up as soon as that call returns; otherwise it is queued.
     */
    void requestResume();
    /** The handler's Cancel: the request fails. */
    void cancel();
    /** The page gave the request up: the handler hears of it unless it had finished. */
    void abandon();

private:
    enum class State
    {
        Created,
        WaitingForHeaders,
        Reading,
        Done,
    };

    void readHeaders();
    void readBody();
    /** Ends the answer, as a failure when error is set. */
    void complete(QNetworkReply::NetworkError error = QNetworkReply::NoError);
    void letGoOfBrowser();
    /** Runs one call of the handler, then any Continue it gave meanwhile. */
    template <typename Call>
    auto callHandler(Call call)
    {
        m_inCall = true;
        auto answer = call();
        m_inCall = false;
        return answer;
    }
    void resumeIfAsked();

    CefRefPtr<CefResourceHandler> m_handler;
    CefRefPtr<CefRequest> m_request;
    std::shared_ptr<EngineResourceExchange> m_exchange;
    CefRefPtr<CefRequestHandler> m_requestHandler;
    CefRefPtr<CefBrowser> m_browser;
    CefRefPtr<CefFrame> m_frame;
    State m_state = State::Created;
    std::int64_t m_expected = -1;
    std::int64_t m_read = 0;
    std::vector<char> m_buffer;
    bool m_inCall = false;
    bool m_resumeAsked = false;
    bool m_uiWaits = false;
};
