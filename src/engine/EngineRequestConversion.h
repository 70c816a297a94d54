// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "engine/CefPostData.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"

/** Turns the page's network requests into engine requests and back. */
class EngineRequestConversion
{
public:
    /** The method of an operation; a custom operation's verb comes from the request. */
    static QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request);
    /** A new engine request with the request's URL, method, headers and (when not empty) body. */
    static CefRefPtr<CefRequest> toCefRequest(
        QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QByteArray& body);
    /**
     * The network request the engine request describes, over base's attributes: URL, headers and the
     * operation (custom for unusual methods) for its method.
     */
    static QNetworkRequest toNetworkRequest(
        const CefRequest& request, const QNetworkRequest& base, QNetworkAccessManager::Operation& operation);
    /** The bytes of every byte element of the body, in order; empty for none. */
    static QByteArray bytesOf(const CefRefPtr<CefPostData>& body);
};
