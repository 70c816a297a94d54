// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/SessionProxyFactory.h"

#include <QUrl>

#include "webcontrol/InternetSession.h"

namespace
{
constexpr quint16 kDefaultProxyPort = 80;
}

QList<QNetworkProxy> SessionProxyFactory::queryProxy(const QNetworkProxyQuery& query)
{
    // The session's option is read on every query, so a changed proxy applies to the next request.
    const InternetSession::Proxy proxy = InternetSession::instance().proxy();
    switch (proxy.accessType) {
    case INTERNET_OPEN_TYPE_DIRECT:
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    case INTERNET_OPEN_TYPE_PROXY: {
        QString server = QString::fromStdString(proxy.server).trimmed();
        // A bare "host:port" gets a scheme so QUrl reads it as host and port. For example,
        // "proxy:8080" gives host proxy and port 8080, and "proxy" alone gives port 80.
        if (!server.contains(QLatin1String("://"))) {
            server.prepend(QLatin1String("http://"));
        }
        const QUrl url(server);
        // A server that cannot be parsed falls back to no proxy, not to the system's settings.
        if (!url.isValid() || url.host().isEmpty()) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return {QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(kDefaultProxyPort)))};
    }
    // Preconfigured access, and any other type, uses the system's configuration.
    default:
        return systemProxyForQuery(query);
    }
}
