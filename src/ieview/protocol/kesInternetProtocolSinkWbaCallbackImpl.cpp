// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesInternetProtocolSinkWbaCallbackImpl.h"

#include "ieview/protocol/kesInternetProtocolSinkMgr.h"
#include "ieview/protocol/kesWbaRequestImpl.h"
#include "ieview/protocol/kesWbaResponseImpl.h"
#include "ieview/protocol/kesWbaUrlImpl.h"
#include "wba/ResourceHandler.h"
#include "webcontrol/IServiceProvider.h"

namespace
{
constexpr wchar_t kLineEnd[] = L"\r\n";
constexpr DWORD kResponseCode = 200;
constexpr std::int32_t kStatusOk = 200;

/** urlmon's HTTP negotiation for the request, or null when the sink offers none. */
IHttpNegotiate2* negotiateOf(IInternetProtocolSink* sink)
{
    if (!sink) {
        return nullptr;
    }
    IServiceProvider* provider = nullptr;
    // The service provider is released below. The returned negotiation keeps its own reference,
    // which the caller must Release.
    if (FAILED(sink->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider))) || !provider) {
        return nullptr;
    }
    IHttpNegotiate2* negotiate = nullptr;
    if (FAILED(
            provider->QueryService(IID_IHttpNegotiate2, IID_IHttpNegotiate2, reinterpret_cast<void**>(&negotiate)))) {
        negotiate = nullptr;
    }
    provider->Release();
    return negotiate;
}
} // namespace

kesInternetProtocolSinkWbaCallbackImpl::kesInternetProtocolSinkWbaCallbackImpl(
    std::shared_ptr<kesWbaRequestImpl> request, std::shared_ptr<WBA::ResourceHandler> handler,
    std::shared_ptr<kesInternetProtocolSinkMgr> sink)
    : m_request(std::move(request))
    , m_handler(std::move(handler))
    , m_sink(std::move(sink))
{
}

void kesInternetProtocolSinkWbaCallbackImpl::Cancel()
{
}

void kesInternetProtocolSinkWbaCallbackImpl::Continue()
{
    // Only the first Continue does any work, because m_response is set then. After detach the null
    // members make every later call return here too.
    if (m_response || !m_handler || !m_sink || !m_request) {
        return;
    }
    IInternetProtocolSink* protocolSink = m_sink->protocolSink();
    // When a negotiation is returned, its reference is released after OnResponse.
    IHttpNegotiate2* negotiate = negotiateOf(protocolSink);

    const std::wstring url = m_request->GetUrl();
    const std::wstring requestHeaders = requestHeaderText(url);
    if (negotiate) {
        LPWSTR additional = nullptr;
        // Any extra headers returned by BeginningTransaction are freed without being used.
        negotiate->BeginningTransaction(url.c_str(), requestHeaders.c_str(), 0, &additional);
        CoTaskMemFree(additional);
    }

    auto response = std::make_shared<kesWbaResponseImpl>();
    // m_response is set before the handler is called, so a Continue made from inside
    // GetResponseHeaders returns early.
    m_response = response;
    // The handler fills in the status and MIME type, and sets the length and redirect URL through
    // the references. If the handler leaves m_length alone, it stays -1.
    m_handler->GetResponseHeaders(m_response, m_length, m_redirectUrl);

    if (negotiate) {
        const std::wstring responseHeaders = responseHeaderText(response->status(), response->mimeType(), m_length);
        LPWSTR additional = nullptr;
        // urlmon always receives the code 200 here. The handler's status appears only in the
        // header text.
        negotiate->OnResponse(kResponseCode, responseHeaders.c_str(), requestHeaders.c_str(), &additional);
        CoTaskMemFree(additional);
        negotiate->Release();
    }
    const std::wstring mimeType = response->mimeType();
    // An empty MIME type sends no progress report.
    if (!mimeType.empty() && protocolSink) {
        protocolSink->ReportProgress(BINDSTATUS_MIMETYPEAVAILABLE, mimeType.c_str());
    }
    // With m_length still -1, this sends only the first data notification, and the sink's finish
    // sends the last one later.
    m_sink->reportHeadersData(m_length);
}

void kesInternetProtocolSinkWbaCallbackImpl::detach()
{
    m_request.reset();
    m_handler.reset();
    m_sink.reset();
}

std::wstring kesInternetProtocolSinkWbaCallbackImpl::requestHeaderText(const std::wstring& url)
{
    kesWbaUrlImpl parsed(url);
    // The result has the form "GET <path> HTTP/1.1\r\nHost:<host>\r\n\r\n", with no space after
    // Host's colon.
    return L"GET " + parsed.GetPath() + L" HTTP/1.1" + kLineEnd + L"Host:" + parsed.GetHost() + kLineEnd + kLineEnd;
}

std::wstring kesInternetProtocolSinkWbaCallbackImpl::responseHeaderText(
    std::int32_t status, const std::wstring& mimeType, std::int64_t length)
{
    std::wstring text = L"HTTP/1.1 " + std::to_wstring(status);
    // Status 200 with text/html and length 42 gives "HTTP/1.1 200\r\nContent-Type:
    // text/html\r\nContent-Length: 42\r\n\r\n". A length of -1 leaves out Content-Length. Status
    // 404 gives only "HTTP/1.1 404\r\n\r\n".
    if (status == kStatusOk) {
        text += kLineEnd;
        text += L"Content-Type: " + mimeType;
        if (length >= 0) {
            text += kLineEnd;
            text += L"Content-Length: " + std::to_wstring(length);
        }
    }
    return text + kLineEnd + kLineEnd;
}
