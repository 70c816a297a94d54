// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WbaFsRequestsHandlersFactory.h"

#include <QMimeDatabase>
#include <QUrl>

#include "client/rpc/WbaFsRequestsHandler.h"
#include "wba/Request.h"

// One MIME database, shared by every handler this factory makes.
WbaFsRequestsHandlersFactory::WbaFsRequestsHandlersFactory()
    : m_mimeDatabase(QSharedPointer<QMimeDatabase>::create())
{
}

void WbaFsRequestsHandlersFactory::add(const QString& host, const QDir& folder)
{
    // Adding a host a second time replaces its folder.
    m_hosts.insert(host, folder);
}

void WbaFsRequestsHandlersFactory::addFallback(const QDir& folder, const QDir& fallback)
{
    // Keyed by absolute path, so Create() finds a fallback only through a host folder with the
    // same absolute path.
    m_fallbacks.insert(folder.absolutePath(), fallback);
}

void WbaFsRequestsHandlersFactory::setWebUiOrigin(const WbaWebUiOrigin& origin)
{
    m_webUiOrigin = origin;
}

bool WbaFsRequestsHandlersFactory::CanHandle(const std::wstring& /*scheme*/, const std::wstring& url)
{
    const QUrl parsed(QString::fromStdWString(url));
    // The scheme is ignored; only a valid URL with a known decoded host is claimed.
    return parsed.isValid() && m_hosts.contains(parsed.host(QUrl::FullyDecoded));
}

std::shared_ptr<WBA::ResourceHandler> WbaFsRequestsHandlersFactory::Create(
    const std::wstring& /*scheme*/, std::shared_ptr<WBA::Request> request)
{
    if (!request) {
        return nullptr;
    }
    const QUrl url(QString::fromStdWString(request->GetUrl()));
    const auto host = m_hosts.constFind(url.host(QUrl::FullyDecoded));
    if (!url.isValid() || host == m_hosts.constEnd()) {
        return nullptr;
    }
    const QDir folder = host.value();
    // Without a fallback the folder stands in as its own, and the handler then skips the second
    // lookup because both paths are equal.
    const QDir fallback = m_fallbacks.value(folder.absolutePath(), folder);
    auto handler = std::make_shared<WbaFsRequestsHandler>(m_mimeDatabase, folder, fallback);
    // A refused request still gets a handler, which answers 404 whatever path it names.
    if (!m_webUiOrigin.admits(*request)) {
        handler->refuse();
    }
    return handler;
}
