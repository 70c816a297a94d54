// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>

#include "engine/CefResourceHandler.h"

/**
 * Answers one request with bytes held in memory: status 200, a MIME type and a length that may
 * promise more than the bytes, or a body that is held back until the page lets go. IO thread.
 */
class BytesResourceHandler : public CefResourceHandler
{
public:
    enum class Delivery
    {
        /** The bytes, then the end. */
        Whole,
        /** Nothing ever: the request stays open. */
        Held,
    };

    /** announced: the length told to the engine, -1 for the size of body. */
    BytesResourceHandler(
        QByteArray body, QByteArray mimeType, qint64 announced = -1, Delivery delivery = Delivery::Whole);

    bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) override;
    void GetResponseHeaders(CefRefPtr<CefResponse> response, std::int64_t& length, CefString& redirectUrl) override;
    bool ReadResponse(void* data, int wanted, int& read, CefRefPtr<CefCallback> callback) override;
    bool CanGetCookie(const CefCookie& cookie) override;
    bool CanSetCookie(const CefCookie& cookie) override;
    void Cancel() override;

private:
    QByteArray m_body;
    QByteArray m_mimeType;
    qint64 m_announced = -1;
    Delivery m_delivery = Delivery::Whole;
    int m_offset = 0;
};
