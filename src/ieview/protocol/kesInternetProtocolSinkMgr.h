// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "webcontrol/UrlMonProtocol.h"

/**
 * urlmon's sink of one request with what was already reported to it, so that the data
 * notifications and the result go out once and in order. Used on the thread of the request.
 */
class kesInternetProtocolSinkMgr
{
public:
    /** Keeps a reference to sink. */
    explicit kesInternetProtocolSinkMgr(IInternetProtocolSink* sink);
    ~kesInternetProtocolSinkMgr();
    kesInternetProtocolSinkMgr(const kesInternetProtocolSinkMgr&) = delete;
    kesInternetProtocolSinkMgr& operator=(const kesInternetProtocolSinkMgr&) = delete;

    IInternetProtocolSink* protocolSink() const;

    /** After the headers: the first data notification, and the last with a known length. */
    void reportHeadersData(std::int64_t length);
    /** The end of the body or an abort: the last data notification if not sent, then the result once. */
    void finish(HRESULT result);

private:
    IInternetProtocolSink* m_protocolSink;
    bool m_firstDataSent = false;
    bool m_lastDataSent = false;
    bool m_resultSent = false;
};
