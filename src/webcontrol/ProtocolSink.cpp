// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/ProtocolSink.h"

#include <cstring>

#include <QString>

#include "webcontrol/ProtocolReply.h"

ProtocolSink::ProtocolSink(ProtocolReply* reply, DWORD verb, const QByteArray& body)
    : m_reply(reply)
    , m_verb(verb)
    , m_body(body)
{
}

IUnknown* ProtocolSink::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IInternetProtocolSink) {
        return static_cast<IInternetProtocolSink*>(this);
    }
    if (riid == IID_IInternetBindInfo) {
        return static_cast<IInternetBindInfo*>(this);
    }
    if (riid == IID_IServiceProvider) {
        return static_cast<IServiceProvider*>(this);
    }
    if (riid == IID_IHttpNegotiate || riid == IID_IHttpNegotiate2) {
        return static_cast<IHttpNegotiate2*>(this);
    }
    return nullptr;
}

void ProtocolSink::detach()
{
    m_reply.clear();
}

// The protocol may call this from another thread; the data is handed to the reply, which is
// expected to pass it back to the protocol's Continue later. A null data is refused before any
// reply is involved.
HRESULT ProtocolSink::Switch(PROTOCOLDATA* data)
{
    if (!data) {
        return E_INVALIDARG;
    }
    // Every report checks the reply first, because detach() or the reply's deletion empties the
    // pointer. Later reports are then dropped but still answered with S_OK.
    if (m_reply) {
        m_reply->continueLater(*data);
    }
    return S_OK;
}

HRESULT ProtocolSink::ReportProgress(ULONG status, LPCWSTR text)
{
    // Only the MIME type status is used; other statuses and a null text are acknowledged and
    // ignored.
    if (m_reply && status == BINDSTATUS_MIMETYPEAVAILABLE && text) {
        m_reply->setMimeType(QString::fromWCharArray(text));
    }
    return S_OK;
}

HRESULT ProtocolSink::ReportData(DWORD flags, ULONG /*progress*/, ULONG /*progressMax*/)
{
    // Only the BSCF_* flags are passed on; the byte counts are not used.
    if (m_reply) {
        m_reply->dataAvailable(flags);
    }
    return S_OK;
}

HRESULT ProtocolSink::ReportResult(HRESULT result, DWORD /*error*/, LPCWSTR /*text*/)
{
    if (m_reply) {
        m_reply->finishWith(result);
    }
    return S_OK;
}

HRESULT ProtocolSink::GetBindInfo(DWORD* bindFlags, BINDINFO* info)
{
    // The caller's cbSize must cover at least this BINDINFO; the whole struct is zeroed next, so
    // the size is saved and written back.
    if (!bindFlags || !info || info->cbSize < sizeof(BINDINFO)) {
        return E_INVALIDARG;
    }
    *bindFlags = 0;
    const ULONG size = info->cbSize;
    std::memset(info, 0, sizeof(BINDINFO));
    info->cbSize = size;
    info->dwBindVerb = m_verb;
    info->stgmedData.tymed = TYMED_NULL;
    // Only a POST with a non-empty body carries data. GET, PUT, custom verbs and empty bodies
    // leave tymed as TYMED_NULL and cbstgmedData as 0. Since pUnkForRelease stays null,
    // ReleaseStgMedium frees this block with GlobalFree.
    if (m_verb == BINDVERB_POST && !m_body.isEmpty()) {
        // The receiver owns the copy and frees it with ReleaseBindInfo.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::size_t(m_body.size()));
        if (!memory) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(GlobalLock(memory), m_body.constData(), std::size_t(m_body.size()));
        GlobalUnlock(memory);
        info->stgmedData.tymed = TYMED_HGLOBAL;
        info->stgmedData.hGlobal = memory;
        // For a 12-byte body, the block holds 12 bytes and cbstgmedData is 12.
        info->cbstgmedData = DWORD(m_body.size());
    }
    return S_OK;
}

HRESULT ProtocolSink::GetBindString(ULONG /*kind*/, LPWSTR* /*strings*/, ULONG /*count*/, ULONG* fetched)
{
    // No bind strings are offered, so the count fetched is set to 0 when the caller asked for it.
    if (fetched) {
        *fetched = 0;
    }
    return E_NOTIMPL;
}

HRESULT ProtocolSink::QueryService(REFGUID service, REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    // Only the HTTP negotiation services are offered. The interface is then resolved by
    // QueryInterface, so any interface this object has can be reached under either service id.
    if (service != IID_IHttpNegotiate && service != IID_IHttpNegotiate2) {
        return E_NOINTERFACE;
    }
    return QueryInterface(riid, object);
}

HRESULT ProtocolSink::BeginningTransaction(
    LPCWSTR /*url*/, LPCWSTR /*headers*/, DWORD /*reserved*/, LPWSTR* additionalHeaders)
{
    if (additionalHeaders) {
        *additionalHeaders = nullptr;
    }
    // No headers are added to the request.
    return S_OK;
}

HRESULT ProtocolSink::OnResponse(
    DWORD responseCode, LPCWSTR responseHeaders, LPCWSTR /*requestHeaders*/, LPWSTR* additionalRequestHeaders)
{
    if (additionalRequestHeaders) {
        *additionalRequestHeaders = nullptr;
    }
    if (m_reply) {
        // A null header text becomes an empty string. The code is passed on as an int.
        m_reply->setResponseHead(
            int(responseCode), responseHeaders ? QString::fromWCharArray(responseHeaders) : QString());
    }
    return S_OK;
}

HRESULT ProtocolSink::GetRootSecurityId(std::uint8_t* /*securityId*/, DWORD* size, std::uintptr_t /*reserved*/)
{
    if (size) {
        *size = 0;
    }
    // No security id is given, so its size is reported as 0.
    return E_NOTIMPL;
}
