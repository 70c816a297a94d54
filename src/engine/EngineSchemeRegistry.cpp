// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineSchemeRegistry.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QWebSecurityOrigin>

namespace
{

// Schemes the web engine already handles itself; a custom scheme may not take one of these names.
bool isBuiltInScheme(const QString& scheme)
{
    static const QStringList builtIn = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("ftp"), QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob"),
        QStringLiteral("javascript"), QStringLiteral("qrc")};
    return builtIn.contains(scheme);
}

} // namespace

bool EngineSchemeRegistry::addScheme(const QString& scheme, bool isStandard, bool isLocal, bool isDisplayIsolated)
{
    // A letter, then letters, digits, "+", "." or "-"; the name is lowered first, so "App"
    // registers as "app", and an empty name fails the match.
    static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    const QString name = scheme.toLower();
    if (!valid.match(name).hasMatch() || isBuiltInScheme(name)) {
        return false;
    }
    {
        QMutexLocker lock(&m_mutex);
        // A scheme can be added once; a second call keeps the first flags.
        if (m_schemes.contains(name)) {
            return false;
        }
        m_schemes.insert(name, Scheme {isStandard, isLocal, isDisplayIsolated});
    }
    if (isLocal) {
        // Pages of other schemes may not link to or load from it, as with files.
        QWebSecurityOrigin::addLocalScheme(name);
    }
    return true;
}

bool EngineSchemeRegistry::setFactory(
    const QString& scheme, const QString& domain, CefRefPtr<CefSchemeHandlerFactory> factory)
{
    const QString name = scheme.toLower();
    QMutexLocker lock(&m_mutex);
    // http and https take factories without being registered, as addScheme refuses them as built
    // in.
    if (!m_schemes.contains(name) && name != QLatin1String("http") && name != QLatin1String("https")) {
        return false;
    }
    if (factory) {
        m_factories.insert(key(name, domain), std::move(factory));
    } else {
        m_factories.remove(key(name, domain));
    }
    return true;
}

void EngineSchemeRegistry::clearFactories()
{
    QMutexLocker lock(&m_mutex);
    m_factories.clear();
}

CefRefPtr<CefSchemeHandlerFactory> EngineSchemeRegistry::factoryFor(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    QMutexLocker lock(&m_mutex);
    if (m_factories.isEmpty()) {
        return nullptr;
    }
    const auto exact = m_factories.constFind(key(scheme, url.host()));
    if (exact != m_factories.constEnd()) {
        return exact.value();
    }
    return m_factories.value(key(scheme, QString()));
}

bool EngineSchemeRegistry::servesHost(const QUrl& url) const
{
    QMutexLocker lock(&m_mutex);
    // Only an exact host counts here, never the every-host entry, and a URL with no host is never
    // served.
    return !url.host().isEmpty() && m_factories.contains(key(url.scheme().toLower(), url.host()));
}

bool EngineSchemeRegistry::isCustomScheme(const QString& scheme) const
{
    QMutexLocker lock(&m_mutex);
    return m_schemes.contains(scheme.toLower());
}

QString EngineSchemeRegistry::key(const QString& scheme, const QString& domain)
{
    // Every caller lowers the scheme and the domain is lowered here, so "Docs" and "docs" share
    // one key.
    return scheme + QLatin1String("://") + domain.toLower();
}
