// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/QtNetworkSharedProxyFactory.h"

QtNetworkSharedProxyFactory::QtNetworkSharedProxyFactory(const QSharedPointer<QNetworkProxyFactory>& factory)
    : m_factory(factory)
{
}

QtNetworkSharedProxyFactory::~QtNetworkSharedProxyFactory() = default;

// Forwards every query to the shared factory. The chief makes these wrappers only while it holds a
// factory, so m_factory is set.
QList<QNetworkProxy> QtNetworkSharedProxyFactory::queryProxy(const QNetworkProxyQuery& query)
{
    return m_factory->queryProxy(query);
}
