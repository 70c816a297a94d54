// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineFrame.h"

#include <atomic>

#include <QWebPage>

#include "engine/EngineBrowser.h"
#include "engine/EngineRequestConversion.h"

namespace
{

// Each QWebFrame carries its identifier as a dynamic property, so every EngineFrame made over the
// same frame reports the same number.
constexpr char kIdentifierProperty[] = "tavEngineFrameId";
// Atomic because frames may be wrapped from several threads; numbering starts at 1, leaving 0 for
// a null frame.
std::atomic<std::int64_t> s_lastFrameId {0};

} // namespace

EngineFrame::EngineFrame(CefRefPtr<CefBrowser> browser, QWebFrame* frame)
    : m_browser(std::move(browser))
    , m_frame(frame)
    , m_id(identifierOf(frame))
    , m_main(frame && frame->page() && frame->page()->mainFrame() == frame)
{
}

bool EngineFrame::IsValid()
{
    return !m_frame.isNull();
}

void EngineFrame::LoadURL(const CefString& url)
{
    if (m_frame) {
        m_frame->load(QUrl(QString::fromStdWString(url)));
    }
}

void EngineFrame::LoadRequest(CefRefPtr<CefRequest> request)
{
    if (!m_frame || !request) {
        return;
    }
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation;
    const QNetworkRequest networkRequest
        = EngineRequestConversion::toNetworkRequest(*request, QNetworkRequest(), operation);
    // The method a custom verb names is dropped for GET, while the request's post data is still
    // passed to the load.
    if (operation == QNetworkAccessManager::CustomOperation) {
        // Frames navigate only with the common methods.
        operation = QNetworkAccessManager::GetOperation;
    }
    m_frame->load(networkRequest, operation, EngineRequestConversion::bytesOf(request->GetPostData()));
}

CefString EngineFrame::GetURL()
{
    return m_frame ? m_frame->url().toString().toStdWString() : CefString();
}

CefString EngineFrame::GetName()
{
    return m_frame ? m_frame->frameName().toStdWString() : CefString();
}

bool EngineFrame::IsMain()
{
    return m_main;
}

std::int64_t EngineFrame::GetIdentifier()
{
    return m_id;
}

CefRefPtr<CefBrowser> EngineFrame::GetBrowser()
{
    return m_browser;
}

CefRefPtr<CefV8Context> EngineFrame::GetV8Context()
{
    auto* browser = dynamic_cast<EngineBrowser*>(m_browser.get());
    // Null when the browser is not an EngineBrowser or the frame has been deleted.
    return browser && m_frame ? browser->scriptContext(m_frame) : nullptr;
}

// The first call on a frame draws the next number and stores it; later calls read it back. For
// example, a first frame gets 1, a second gets 2, and asking the first again returns 1.
std::int64_t EngineFrame::identifierOf(QWebFrame* frame)
{
    if (!frame) {
        return 0;
    }
    const QVariant id = frame->property(kIdentifierProperty);
    if (id.isValid()) {
        return id.toLongLong();
    }
    const std::int64_t newId = ++s_lastFrameId;
    frame->setProperty(kIdentifierProperty, static_cast<qlonglong>(newId));
    return newId;
}
