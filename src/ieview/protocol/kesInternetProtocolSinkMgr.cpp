// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesInternetProtocolSinkMgr.h"

kesInternetProtocolSinkMgr::kesInternetProtocolSinkMgr(IInternetProtocolSink* sink)
    : m_protocolSink(sink)
{
    if (m_protocolSink) {
        // The reference taken here is dropped once in the destructor. Copying is deleted so that
        // no second Release can happen.
        m_protocolSink->AddRef();
    }
}

kesInternetProtocolSinkMgr::~kesInternetProtocolSinkMgr()
{
    if (m_protocolSink) {
        m_protocolSink->Release();
    }
}

IInternetProtocolSink* kesInternetProtocolSinkMgr::protocolSink() const
{
    return m_protocolSink;
}

void kesInternetProtocolSinkMgr::reportHeadersData(std::int64_t length)
{
    // Once the last data notification has gone out, a later headers report sends nothing.
    if (m_lastDataSent) {
        return;
    }
    DWORD flags = 0;
    if (!m_firstDataSent) {
        flags |= BSCF_FIRSTDATANOTIFICATION;
        m_firstDataSent = true;
    }
    ULONG progress = 0;
    // A length of -1 means unknown: only the first notification goes out, with progress 0, and
    // finish sends the last one. With a length of 512, one call sends first, last and
    // fully-available together, with progress 512 of 512.
    if (length != -1) {
        flags |= BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE;
        progress = static_cast<ULONG>(length);
        m_lastDataSent = true;
    }
    if (m_protocolSink) {
        m_protocolSink->ReportData(flags, progress, progress);
    }
}

void kesInternetProtocolSinkMgr::finish(HRESULT result)
{
    if (m_resultSent) {
        return;
    }
    // An abort before the headers sends a single notification with the first, last and
    // fully-available flags and progress 0 of 0.
    if (!m_lastDataSent) {
        DWORD flags = BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE;
        if (!m_firstDataSent) {
            flags |= BSCF_FIRSTDATANOTIFICATION;
        }
        m_firstDataSent = true;
        m_lastDataSent = true;
        if (m_protocolSink) {
            m_protocolSink->ReportData(flags, 0, 0);
        }
    }
    // The flag is set before the call out, so a re-entrant finish reports nothing more.
    m_resultSent = true;
    if (m_protocolSink) {
        m_protocolSink->ReportResult(result, 0, nullptr);
    }
}
