// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkProxyFactory>
#include <QSharedPointer>

/**
 * A proxy factory that answers with another, shared one: each manager owns one of these, and all
 * of them ask the chief's one factory.
 */
class QtNetworkSharedProxyFactory : public QNetworkProxyFactory
{
public:
    explicit QtNetworkSharedProxyFactory(const QSharedPointer<QNetworkProxyFactory>& factory);
    ~QtNetworkSharedProxyFactory() override;
    QtNetworkSharedProxyFactory(const QtNetworkSharedProxyFactory&) = delete;
    QtNetworkSharedProxyFactory& operator=(const QtNetworkSharedProxyFactory&) = delete;

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

private:
    QSharedPointer<QNetworkProxyFactory> m_factory;
};
