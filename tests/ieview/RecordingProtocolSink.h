// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QStringList>

#include "webcontrol/ComObject.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/UrlMonProtocol.h"

/**
 * urlmon's side of a protocol object for tests: a sink that writes each report as a line, a bind
 * info with a set verb and data, and an HTTP negotiation (unless switched off) that records too.
 */
class RecordingProtocolSink : public ComObject<RecordingProtocolSink, IInternetProtocolSink, IInternetBindInfo,
                                  IServiceProvider, IHttpNegotiate2>
{
public:
    explicit RecordingProtocolSink(bool offersNegotiate = true);

    IUnknown* interfaceFor(REFIID riid);

    /** The bind info: verb, and data given as a memory block, a stream, or nothing. */
    void setBinding(DWORD verb, DWORD tymed, const QByteArray& data, DWORD statedCount);
    void setBindInfoResult(HRESULT result);

    QStringList calls;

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
    bool m_offersNegotiate;
    DWORD m_verb = BINDVERB_GET;
    DWORD m_tymed = TYMED_NULL;
    QByteArray m_data;
    DWORD m_statedCount = 0;
    HRESULT m_bindInfoResult = S_OK;
};
