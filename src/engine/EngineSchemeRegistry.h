// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

#include "engine/CefRefPtr.h"
#include "engine/CefSchemeHandlerFactory.h"

/**
 * The engine's custom schemes, registered while it starts, and the scheme handler factories for
 * a scheme and host. Read by the network access on the UI thread; factories may be added from
 * any thread.
 */
class EngineSchemeRegistry
{
public:
    /** False for an empty or malformed name and for a scheme already known. */
    bool addScheme(const QString& scheme, bool isStandard, bool isLocal, bool isDisplayIsolated);
    /** For a custom scheme or "http"/"https"; an empty domain stands for every host. Null removes it. */
    bool setFactory(const QString& scheme, const QString& domain, CefRefPtr<CefSchemeHandlerFactory> factory);
    void clearFactories();
    /** The factory for url's scheme and host, the scheme's every-host factory, or null. */
    CefRefPtr<CefSchemeHandlerFactory> factoryFor(const QUrl& url) const;
    /** True when a factory is registered for exactly url's scheme and host. */
    bool servesHost(const QUrl& url) const;
    bool isCustomScheme(const QString& scheme) const;

private:
    struct Scheme
    {
        bool isStandard = false;
        bool isLocal = false;
        bool isDisplayIsolated = false;
    };

    static QString key(const QString& scheme, const QString& domain);

    mutable QMutex m_mutex;
    QHash<QString, Scheme> m_schemes;
    QHash<QString, CefRefPtr<CefSchemeHandlerFactory>> m_factories;
};
