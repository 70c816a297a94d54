// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/RecordingProtocolSink.h"

#include <algorithm>
#include <cstring>

#include <QString>

namespace
{
QString visible(LPCWSTR text)
{
    // A null text shows as "(null)" and each CRLF becomes "|", so a header block such as "A:
    // 1\r\nB: 2" is recorded on one line as "A: 1|B: 2".
    QString shown = text ? QString::fromWCharArray(text) : QStringLiteral("(null)");
    return shown.replace(QLatin1String("\r\n"), QLatin1String("|"));
}

QString hex(std::uint32_t value)
{
    // Unpadded lowercase hex, e.g. 255 gives "0xff".
    return QStringLiteral("0x") + QString::number(value, 16);
}

/** A stream over bytes that counts its reads and seeks. */
class MemoryStream : public ComObject<MemoryStream, IStream>
{
public:
    explicit MemoryStream(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    IUnknown* interfaceFor(REFIID riid)
    {
        // All three stream interfaces are served by the same object pointer.
        return riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream ? this : nullptr;
    }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        // At most the remaining bytes are copied: with 10 bytes at position 6 and a request for 8,
        // four are copied and S_FALSE marks the end.
        const ULONG count = std::min<ULONG>(size, ULONG(m_bytes.size() - m_position));
        std::memcpy(buffer, m_bytes.constData() + m_position, count);
        m_position += int(count);
        *read = count;
        return count < size ? S_FALSE : S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        // Only absolute positions are supported; seeks from the current position or the end fail
        // with E_NOTIMPL.
        if (origin != STREAM_SEEK_SET) {
            return E_NOTIMPL;
        }
        m_position = int(move.QuadPart);
        if (position) {
            position->QuadPart = std::uint64_t(m_position);
        }
        return S_OK;
    }

private:
    QByteArray m_bytes;
    int m_position = 0;
};
} // namespace

RecordingProtocolSink::RecordingProtocolSink(bool offersNegotiate)
    : m_offersNegotiate(offersNegotiate)
{
}

IUnknown* RecordingProtocolSink::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IInternetProtocolSink) {
        return static_cast<IInternetProtocolSink*>(this);
    }
    if (riid == IID_IInternetBindInfo) {
        return static_cast<IInternetBindInfo*>(this);
    }
    // IServiceProvider is offered only when negotiation is switched on, so a protocol asking for
    // it otherwise gets nothing.
    if (riid == IID_IServiceProvider && m_offersNegotiate) {
        return static_cast<IServiceProvider*>(this);
    }
    return nullptr;
}

// The stated count goes to cbstgmedData on its own, so a test can state a count that differs from
// the number of bytes given.
void RecordingProtocolSink::setBinding(DWORD verb, DWORD tymed, const QByteArray& data, DWORD statedCount)
{
    m_verb = verb;
    m_tymed = tymed;
    m_data = data;
    m_statedCount = statedCount;
}

// A failing result makes GetBindInfo return it before anything is filled in.
void RecordingProtocolSink::setBindInfoResult(HRESULT result)
{
    m_bindInfoResult = result;
}

HRESULT RecordingProtocolSink::Switch(PROTOCOLDATA*)
{
    // The call is only recorded; the protocol data is not passed back to the protocol.
    calls << QStringLiteral("Switch");
    return S_OK;
}

HRESULT RecordingProtocolSink::ReportProgress(ULONG status, LPCWSTR text)
{
    calls << QStringLiteral("ReportProgress %1 %2").arg(status).arg(visible(text));
    return S_OK;
}

HRESULT RecordingProtocolSink::ReportData(DWORD flags, ULONG progress, ULONG progressMax)
{
    // Recorded as, e.g., "ReportData 0x5 100 200".
    calls << QStringLiteral("ReportData %1 %2 %3").arg(hex(flags)).arg(progress).arg(progressMax);
    return S_OK;
}

HRESULT RecordingProtocolSink::ReportResult(HRESULT result, DWORD error, LPCWSTR text)
{
    // The result is shown as unsigned hex, so a failure such as E_FAIL reads "0x80004005".
    calls << QStringLiteral("ReportResult %1 %2 %3").arg(hex(std::uint32_t(result))).arg(error).arg(visible(text));
    return S_OK;
}

HRESULT RecordingProtocolSink::GetBindInfo(DWORD* bindFlags, BINDINFO* info)
{
    if (FAILED(m_bindInfoResult)) {
        return m_bindInfoResult;
    }
    *bindFlags = 0;
    info->dwBindVerb = m_verb;
    info->cbstgmedData = m_statedCount;
    info->stgmedData.tymed = m_tymed;
    info->stgmedData.pUnkForRelease = nullptr;
    // Each call builds a new medium: a fresh memory block holding a copy of the data, or a new
    // stream at position 0. With pUnkForRelease null, the receiver of the bind info frees it.
    if (m_tymed == TYMED_HGLOBAL) {
        info->stgmedData.hGlobal = GlobalAlloc(GMEM_MOVEABLE, std::size_t(m_data.size()));
        std::memcpy(GlobalLock(info->stgmedData.hGlobal), m_data.constData(), std::size_t(m_data.size()));
        GlobalUnlock(info->stgmedData.hGlobal);
    } else if (m_tymed == TYMED_ISTREAM) {
        info->stgmedData.pstm = MemoryStream::create(nullptr, m_data);
    }
    return S_OK;
}

HRESULT RecordingProtocolSink::GetBindString(ULONG, LPWSTR*, ULONG, ULONG*)
{
    return E_NOTIMPL;
}

HRESULT RecordingProtocolSink::QueryService(REFGUID service, REFIID riid, void** object)
{
    *object = nullptr;
    // Only the IHttpNegotiate2 service asked for as IHttpNegotiate2 is served; any other pair gets
    // E_NOINTERFACE with a null pointer.
    if (service != IID_IHttpNegotiate2 || riid != IID_IHttpNegotiate2) {
        return E_NOINTERFACE;
    }
    *object = static_cast<IHttpNegotiate2*>(this);
    // The caller receives its own reference, so the count is raised before the pointer is handed
    // out.
    AddRef();
    return S_OK;
}

HRESULT RecordingProtocolSink::BeginningTransaction(LPCWSTR url, LPCWSTR headers, DWORD, LPWSTR* additionalHeaders)
{
    // The request's URL and headers are recorded, with CRLFs shown as "|".
    calls << QStringLiteral("BeginningTransaction %1 %2").arg(visible(url), visible(headers));
    // Additional headers are handed over to be freed by the protocol.
    *additionalHeaders = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(wchar_t)));
    **additionalHeaders = 0;
    return S_OK;
}

HRESULT RecordingProtocolSink::OnResponse(
    DWORD responseCode, LPCWSTR responseHeaders, LPCWSTR requestHeaders, LPWSTR* additionalRequestHeaders)
{
    // The status code and both header blocks are recorded; no further request headers are handed
    // back.
    calls << QStringLiteral("OnResponse %1 %2 %3")
                 .arg(responseCode)
                 .arg(visible(responseHeaders), visible(requestHeaders));
    *additionalRequestHeaders = nullptr;
    return S_OK;
}

HRESULT RecordingProtocolSink::GetRootSecurityId(std::uint8_t*, DWORD*, std::uintptr_t)
{
    return E_NOTIMPL;
}
