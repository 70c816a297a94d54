// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/BytesResourceHandler.h"

#include <algorithm>
#include <cstring>

#include <QString>

// Serves one in-memory body to the engine. ProcessRequest continues at once. GetResponseHeaders
// reports status 200, the MIME type and the announced length, which the constructor turns into the
// body size when it is negative. ReadResponse copies up to wanted bytes from m_offset on each call
// and returns false once nothing is left. With Delivery::Held every read returns true with zero
// bytes, so the body never arrives. All cookies are refused.
BytesResourceHandler::BytesResourceHandler(QByteArray body, QByteArray mimeType, qint64 announced, Delivery delivery)
    : m_body(std::move(body))
    , m_mimeType(std::move(mimeType))
    , m_announced(announced < 0 ? m_body.size() : announced)
    , m_delivery(delivery)
{
}

bool BytesResourceHandler::ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback> callback)
{
    callback->Continue();
    return true;
}

void BytesResourceHandler::GetResponseHeaders(CefRefPtr<CefResponse> response, std::int64_t& length, CefString&)
{
    response->SetStatus(200);
    response->SetMimeType(QString::fromLatin1(m_mimeType).toStdWString());
    length = m_announced;
}

bool BytesResourceHandler::ReadResponse(void* data, int wanted, int& read, CefRefPtr<CefCallback>)
{
    read = 0;
    if (m_delivery == Delivery::Held) {
        return true;
    }
    const int count = std::min(wanted, m_body.size() - m_offset);
    if (count <= 0) {
        return false;
    }
    std::memcpy(data, m_body.constData() + m_offset, static_cast<std::size_t>(count));
    m_offset += count;
    read = count;
    return true;
}

bool BytesResourceHandler::CanGetCookie(const CefCookie&)
{
    return false;
}

bool BytesResourceHandler::CanSetCookie(const CefCookie&)
{
    return false;
}

void BytesResourceHandler::Cancel()
{
}
