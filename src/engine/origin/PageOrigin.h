// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QNetworkRequest;

/** The origin of the page a request comes from, for the answers of the application's own hosts. GUI thread. */
class PageOrigin
{
public:
    /**
     * The origin of the page that the asking frame belongs to, as a page's "Origin" header names
     * it; empty for a request of no page and for a page of an opaque origin.
     */
    static QByteArray of(const QNetworkRequest& request);
    /**
     * The headers of an answer that let the asking page read it across origins: none unless the
     * request's "Origin" is pageOrigin, as of() named it when the request was made.
     */
    static QList<QPair<QByteArray, QByteArray>> grantHeaders(
        const QNetworkRequest& request, const QByteArray& pageOrigin);
};
