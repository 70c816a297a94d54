// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QPointer>

#include "webcontrol/ComObject.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/UrlMonProtocol.h"

class ProtocolReply;

/**
 * The session's side of one protocol object: the sink it reports to, the bind information it
 * reads and the HTTP negotiation it hands headers to, all passed on to the reply of the request.
 * A COM object on the GUI thread; it outlives its reply when the protocol keeps a reference.
 */
class ProtocolSink final
    : public ComObject<ProtocolSink, IInternetProtocolSink, IInternetBindInfo, IServiceProvider, IHttpNegotiate2>
{
public:
    /** verb is a BINDVERB_* value; body is what a POST sends. */
    ProtocolSink(ProtocolReply* reply, DWORD verb, const QByteArray& body);

    IUnknown* interfaceFor(REFIID riid);
    /** The reply no longer listens; later reports are dropped. */
    void detach();

    HRESULT Switch(PROTOCOLDATA* data) override;
    HRESULT ReportProgress(ULONG status, LPCWSTR text) override;
    HRESULT ReportData(DWORD flags, ULONG progress, ULONG progressMax) override;
    HRESULT ReportResult(HRESULT result, DWORD error, LPCWSTR text) override;
    HRESULT GetBindInfo(DWORD* bindFlags, BINDINFO* info) override;
    HRESULT GetBindString(ULONG kind, LPWSTR* strings, ULONG count, ULONG* fetched) override;
    HRESULT QueryService(REFGUID service, REFIID riid, void** object) override;
    HRESULT BeginningTransaction(LPCWSTR url, LPCWSTR headers, DWORD reserved, LPWSTR* additionalHeaders) override;
    HRESULT OnResponse(
        DWORD responseCode, LPCWSTR responseHeaders, LPCWSTR requestHeaders, LPWSTR* additionalRequestHeaders) override;
    HRESULT GetRootSecurityId(std::uint8_t* securityId, DWORD* size, std::uintptr_t reserved) override;

private:
    QPointer<ProtocolReply> m_reply;
    DWORD m_verb;
    QByteArray m_body;
};
