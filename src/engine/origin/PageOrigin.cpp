// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/origin/PageOrigin.h"

#include <QNetworkRequest>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSecurityOrigin>

QByteArray PageOrigin::of(const QNetworkRequest& request)
{
    const auto* frame = qobject_cast<QWebFrame*>(request.originatingObject());
    const QWebPage* page = frame ? frame->page() : nullptr;
    if (!page || !page->mainFrame()) {
        return QByteArray();
    }
    const QWebSecurityOrigin origin = page->mainFrame()->securityOrigin();
    const QString scheme = origin.scheme().toLower();
    // A page of an opaque origin (sandboxed, data:) names itself "null", which matches nobody.
    if (scheme.isEmpty() || origin.host().isEmpty()) {
        return QByteArray();
    }
    QUrl url;
    url.setScheme(scheme);
    url.setHost(origin.host());
    if (origin.port() > 0) {
        url.setPort(origin.port());
    }
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    if (url.port() == defaultPort) {
        url.setPort(-1);
    }
    return url.toString(QUrl::FullyEncoded).toLatin1();
}

QList<QPair<QByteArray, QByteArray>> PageOrigin::grantHeaders(
    const QNetworkRequest& request, const QByteArray& pageOrigin)
{
    // Across origins, only the page the browser shows may read what the application's hosts
    // answer; a frame of another site inside it, a sandboxed or a data: frame may not.
    const QByteArray origin = request.rawHeader("Origin");
    if (origin.isEmpty() || origin != pageOrigin) {
        return {};
    }
    return {{QByteArrayLiteral("Access-Control-Allow-Origin"), origin},
        {QByteArrayLiteral("Access-Control-Allow-Credentials"), QByteArrayLiteral("true")}};
}
