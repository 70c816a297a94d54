// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesUrlMonWbaResourceHandler.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ieview/protocol/kesInternetProtocolSinkMgr.h"
#include "ieview/protocol/kesInternetProtocolSinkWbaCallbackImpl.h"
#include "ieview/protocol/kesWbaPostDataImpl.h"
#include "ieview/protocol/kesWbaRequestImpl.h"
#include "ieview/protocol/kesWbaUrlImpl.h"
#include "wba/ResourceHandler.h"
#include "wba/SchemeHandlerFactory.h"

namespace
{
/** The POST body the bind info carries; E_UNEXPECTED when it cannot be read whole. */
HRESULT readBody(const BINDINFO& info, kesWbaPostDataImpl& body)
{
    const DWORD count = info.cbstgmedData;
    // A POST with no stated data keeps an empty body and still succeeds.
    if (count == 0) {
        return S_OK;
    }
    if (info.stgmedData.tymed == TYMED_HGLOBAL) {
        // A stated count beyond the block would read memory that is not the body.
        if (GlobalSize(info.stgmedData.hGlobal) < count) {
            return E_UNEXPECTED;
        }
        // The block stays locked only while its bytes are copied into the body.
        const void* bytes = GlobalLock(info.stgmedData.hGlobal);
        if (!bytes) {
            return E_UNEXPECTED;
        }
        body.SetBytes(bytes, count);
        GlobalUnlock(info.stgmedData.hGlobal);
        return S_OK;
    }
    if (info.stgmedData.tymed == TYMED_ISTREAM && info.stgmedData.pstm) {
        IStream* stream = info.stgmedData.pstm;
        // The stream is rewound before reading so that the body starts at its first byte.
        stream->Seek(LARGE_INTEGER {0}, STREAM_SEEK_SET, nullptr);
        std::vector<std::uint8_t> bytes(count);
        ULONG total = 0;
        // Reading stops at the stated count, on a failure or on a read of zero bytes. With a count
        // of 10 and reads of 6 and 4, total reaches 10 and the loop ends.
        while (total < count) {
            ULONG read = 0;
            const HRESULT result = stream->Read(bytes.data() + total, count - total, &read);
            if (FAILED(result) || read == 0) {
                break;
            }
            // The min keeps total within count even if the stream reports more than it was asked
            // for.
            total += std::min(read, count - total);
        }
        // The stream is rewound again so that it is left at its start for whoever reads it next.
        stream->Seek(LARGE_INTEGER {0}, STREAM_SEEK_SET, nullptr);
        if (total < count) {
            return E_UNEXPECTED;
        }
        body.SetBytes(bytes.data(), bytes.size());
    }
    // Any other medium leaves the body empty and still succeeds.
    return S_OK;
}
} // namespace

kesUrlMonWbaResourceHandler::kesUrlMonWbaResourceHandler(std::shared_ptr<WBA::SchemeHandlerFactory> factory)
    : m_factory(std::move(factory))
{
}

kesUrlMonWbaResourceHandler::~kesUrlMonWbaResourceHandler() = default;

IUnknown* kesUrlMonWbaResourceHandler::interfaceFor(REFIID riid)
{
    // IUnknown, the protocol root and the protocol all resolve to the same IInternetProtocol
    // pointer. IInternetProtocolInfo resolves to its own base.
    if (riid == IID_IUnknown || riid == IID_IInternetProtocolRoot || riid == IID_IInternetProtocol) {
        return static_cast<IInternetProtocol*>(this);
    }
    if (riid == IID_IInternetProtocolInfo) {
        return static_cast<IInternetProtocolInfo*>(this);
    }
    return nullptr;
}

HRESULT kesUrlMonWbaResourceHandler::Start(
    LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo, DWORD /*flags*/, std::uintptr_t /*reserved*/)
{
    if (!url || !sink || !bindInfo) {
        return E_INVALIDARG;
    }
    const std::wstring urlText(url);
    // The scheme is the text before the first colon; "app:page" gives "app". A URL with no colon
    // gives an empty scheme.
    const std::size_t colon = urlText.find(L':');
    const std::wstring scheme = colon == std::wstring::npos ? std::wstring() : urlText.substr(0, colon);
    if (!m_factory || !m_factory->CanHandle(scheme, urlText)) {
        // INET_E_DEFAULT_ACTION hands the URL back to urlmon's default handling.
        return INET_E_DEFAULT_ACTION;
    }

    DWORD bindFlags = 0;
    BINDINFO info {};
    // cbSize must be set before GetBindInfo fills the structure.
    info.cbSize = sizeof info;
    const HRESULT bound = bindInfo->GetBindInfo(&bindFlags, &info);
    if (FAILED(bound)) {
        return bound;
    }
    std::shared_ptr<kesWbaPostDataImpl> body;
    if (info.dwBindVerb == BINDVERB_POST) {
        body = std::make_shared<kesWbaPostDataImpl>();
        const HRESULT read = readBody(info, *body);
        if (FAILED(read)) {
            // The bind info is released on this failure path too, before returning the read error.
            ReleaseBindInfo(&info);
            return read;
        }
    }
    // The bind info's data and texts are this object's to free.
    ReleaseBindInfo(&info);

    auto request = std::make_shared<kesWbaRequestImpl>();
    request->SetUrl(urlText);
    // Only the POST verb gives a POST, and it always has a body object, even an empty one. Every
    // other verb becomes a GET without a body.
    request->SetMethod(body ? L"POST" : L"GET");
    request->SetPostData(body);

    std::shared_ptr<WBA::ResourceHandler> handler = m_factory->Create(scheme, request);
    // When no handler is made, nothing is kept and urlmon falls back to its default.
    if (!handler) {
        return INET_E_DEFAULT_ACTION;
    }
    m_handler = handler;
    // The sink manager takes its own reference to urlmon's sink and is shared with the callback,
    // so both report through the same sent-flags.
    m_sink = std::make_shared<kesInternetProtocolSinkMgr>(sink);
    m_callback = std::make_shared<kesInternetProtocolSinkWbaCallbackImpl>(request, handler, m_sink);

    // Refused becomes E_ABORT and Default becomes the default action; every other result is S_OK.
    // The handler, sink and callback stay set in every case until Terminate.
    switch (handler->ProcessRequest(request, m_callback)) {
    case WBA::ResourceResult::Refused:
        return E_ABORT;
    case WBA::ResourceResult::Default:
        return INET_E_DEFAULT_ACTION;
    default:
        return S_OK;
    }
}

HRESULT kesUrlMonWbaResourceHandler::Continue(PROTOCOLDATA* /*data*/)
{
    // No switch data is used, so urlmon's Continue is not supported.
    return E_NOTIMPL;
}

HRESULT kesUrlMonWbaResourceHandler::Abort(HRESULT reason, DWORD /*options*/)
{
    // Start may have ended without a handler, or Terminate may have dropped it.
    if (!m_handler || !m_sink) {
        return S_OK;
    }
    // Kept for the call: the handler's Cancel may lead to Terminate.
    const std::shared_ptr<kesInternetProtocolSinkMgr> sink = m_sink;
    m_handler->Cancel();
    // finish sends the last data notification if it is still due, then the abort reason as the
    // result. If the body had already ended, it sends nothing.
    sink->finish(reason);
    return S_OK;
}

HRESULT kesUrlMonWbaResourceHandler::Terminate(DWORD /*options*/)
{
    if (m_callback) {
        // Detaching breaks the cycle through which a handler that keeps its callback would keep
        // itself alive. The members are then dropped.
        m_callback->detach();
    }
    m_callback.reset();
    m_sink.reset();
    m_handler.reset();
    return S_OK;
}

HRESULT kesUrlMonWbaResourceHandler::Suspend()
{
    return E_NOTIMPL;
}

HRESULT kesUrlMonWbaResourceHandler::Resume()
{
    return E_NOTIMPL;
}

HRESULT kesUrlMonWbaResourceHandler::Read(void* buffer, ULONG size, ULONG* read)
{
    if (read) {
        *read = 0;
    }
    if (!m_handler) {
        return S_FALSE;
    }
    // Local copies keep the handler and sink alive if the handler's read leads to Terminate.
    const std::shared_ptr<WBA::ResourceHandler> handler = m_handler;
    const std::shared_ptr<kesInternetProtocolSinkMgr> sink = m_sink;
    // The size is clamped to the int32 range, so 0xFFFFFFFF asks for 2147483647 bytes.
    const auto wanted = static_cast<std::int32_t>(std::min<ULONG>(size, std::numeric_limits<std::int32_t>::max()));
    std::int32_t bytesRead = 0;
    // A null buffer reads nothing and ends the body.
    const bool more = buffer && handler->ReadResponse(buffer, wanted, bytesRead, m_callback);
    if (more && bytesRead > 0) {
        // A handler that claims more than it was given room for wrote no more than that room.
        const ULONG count = static_cast<ULONG>(std::min(bytesRead, wanted));
        if (read) {
            *read = count;
        }
        return S_OK;
    }
    // Both "no more" and a read of zero bytes end the body: the result S_OK goes out once, and
    // every later Read just returns S_FALSE.
    if (sink) {
        sink->finish(S_OK);
    }
    return S_FALSE;
}

HRESULT kesUrlMonWbaResourceHandler::Seek(LARGE_INTEGER /*move*/, DWORD /*origin*/, ULARGE_INTEGER* /*position*/)
{
    return E_NOTIMPL;
}

HRESULT kesUrlMonWbaResourceHandler::LockRequest(DWORD /*options*/)
{
    // Lock and unlock requests need no work and always succeed.
    return S_OK;
}

HRESULT kesUrlMonWbaResourceHandler::UnlockRequest()
{
    return S_OK;
}

HRESULT kesUrlMonWbaResourceHandler::ParseUrl(LPCWSTR url, PARSEACTION action, DWORD /*flags*/, LPWSTR result,
    DWORD size, DWORD* resultLength, DWORD /*reserved*/)
{
    if (!url) {
        return E_INVALIDARG;
    }
    const std::wstring urlText(url);
    kesWbaUrlImpl parsed(urlText);
    std::wstring text;
    switch (action) {
    case PARSE_CANONICALIZE:
    case PARSE_FRIENDLY:
    case PARSE_DOCUMENT:
        text = urlText;
        break;
    case PARSE_SECURITY_URL:
    case PARSE_ROOTDOCUMENT:
        text = parsed.GetScheme() + L"://" + parsed.GetHost();
        break;
    case PARSE_SERVER:
    case PARSE_SITE:
    case PARSE_DOMAIN:
        text = parsed.GetHost();
        break;
    case PARSE_SCHEMA:
        text = parsed.GetScheme();
        break;
    case PARSE_SECURITY_DOMAIN:
        text = parsed.GetScheme() + L":" + parsed.GetHost();
        break;
    default:
        return INET_E_DEFAULT_ACTION;
    }
    // The size counts wide characters, including the terminator, so a 10-character text needs 11.
    // A short buffer leaves resultLength unset.
    if (!result || size < text.size() + 1) {
        return kInsufficientBufferResult;
    }
    std::memcpy(result, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    if (resultLength) {
        *resultLength = static_cast<DWORD>(text.size() + 1);
    }
    return S_OK;
}

HRESULT kesUrlMonWbaResourceHandler::CombineUrl(LPCWSTR /*baseUrl*/, LPCWSTR /*relativeUrl*/, DWORD /*flags*/,
    LPWSTR /*result*/, DWORD /*size*/, DWORD* /*resultLength*/, DWORD /*reserved*/)
{
    // Combining, comparing and queries are all left to urlmon's default handling.
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesUrlMonWbaResourceHandler::CompareUrl(LPCWSTR /*url1*/, LPCWSTR /*url2*/, DWORD /*flags*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesUrlMonWbaResourceHandler::QueryInfo(LPCWSTR /*url*/, QUERYOPTION /*option*/, DWORD /*flags*/,
    LPVOID /*buffer*/, DWORD /*size*/, DWORD* /*resultSize*/, DWORD /*reserved*/)
{
    return INET_E_DEFAULT_ACTION;
}
