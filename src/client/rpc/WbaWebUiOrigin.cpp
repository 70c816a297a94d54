// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WbaWebUiOrigin.h"

#include "wba/Request.h"

namespace
{
const std::wstring kOriginHeader = L"Origin";

int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) {
        return 80;
    }
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) {
        return 443;
    }
    return -1;
}
} // namespace

WbaWebUiOrigin::WbaWebUiOrigin(const QUrl& webUiUrl)
    : m_origin(originOf(webUiUrl))
{
}

QString WbaWebUiOrigin::originOf(const QUrl& url)
{
    // Pages without a host (data:, file:, about:, a sandbox's "null") have an origin of their own
    // that no other page shares.
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (!url.isValid() || scheme.isEmpty() || host.isEmpty()) {
        return QString();
    }
    QString origin = scheme + QStringLiteral("://") + host;
    const int port = url.port(defaultPort(scheme));
    if (port >= 0 && port != defaultPort(scheme)) {
        origin += QLatin1Char(':') + QString::number(port);
    }
    return origin;
}

QString WbaWebUiOrigin::origin() const
{
    return m_origin;
}

bool WbaWebUiOrigin::isOwnFrameUrl(const QString& url) const
{
    return !m_origin.isEmpty() && originOf(QUrl(url)) == m_origin;
}

bool WbaWebUiOrigin::admits(WBA::Request& request) const
{
    // The engine names the origin of a page that asks across origins with a script, and a page
    // cannot forge it: a frame of another site, a sandboxed one or a data: page never names the
    // web UI's. A request naming none is a document or image load, whose answer no other origin
    // may read; an adapter that hands over no header at all asks that way too.
    const std::wstring named = request.GetHeader(kOriginHeader);
    return named.empty() || (!m_origin.isEmpty() && QString::fromStdWString(named) == m_origin);
}
