// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/NetworkAccessManager.h"

#include <QNetworkCookieJar>

NetworkAccessManager::NetworkAccessManager(const QSharedPointer<QNetworkCookieJar>& cookieJar)
    : m_cookieJar(cookieJar)
{
    if (!m_cookieJar) {
        return;
    }
    // setCookieJar makes the manager the jar's parent; the jar belongs to the chief instead.
    QObject* const jarParent = m_cookieJar->parent();
    setCookieJar(m_cookieJar.data());
    m_cookieJar->setParent(jarParent);
}

NetworkAccessManager::~NetworkAccessManager() = default;
