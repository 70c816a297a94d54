// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkProxy>
#include <QSharedPointer>
#include <QVector>

#include "client/network/NetworkAccessManagerEntry.h"
#include "corelink/AbstractNetworkAccessChief.h"

class QNetworkCookieJar;

/**
 * The network access chief: a pool of managers that never carries more than six consumers of one
 * host and port on a manager, one cookie jar for all of them, one proxy setting (a fixed proxy or
 * a factory) applied to all of them, and the consumers' statistics. No lock: main thread only.
 */
class NetworkAccessChief : public AbstractNetworkAccessChief
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkAccessChief)

public:
    /** Consumers of one host and port that one manager carries at most. */
    static constexpr qint32 kMaxUsersPerHost = 6;

    explicit NetworkAccessChief(QObject* parent = nullptr);
    ~NetworkAccessChief() override;

    QSharedPointer<QNetworkAccessManager> acquireNetworkAccessManager(const QUrl& url) override;
    void releaseNetworkAccessManager(const QSharedPointer<QNetworkAccessManager>& manager, const QUrl& url) override;
    AbstractNetworkConsumerSettings networkSettings() override;
    NetworkUsageSettings networkUsageSettings() override;
    void setNetworkUsageSettings(const NetworkUsageSettings& settings) override;
    QNetworkProxy proxy() override;
    void setProxy(const QNetworkProxy& proxy) override;
    void setProxyFactory(std::unique_ptr<QNetworkProxyFactory> factory) override;
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
    AbstractNetworkConsumersStats* consumersStats() override;

    /** The jar every manager of the pool uses. */
    QSharedPointer<QNetworkCookieJar> cookieJar() const;
    /** How many managers the pool holds. */
    int managersCount() const;

protected:
    /** The first entry that can take one more consumer of the URL's host and port, or a new one. */
    NetworkAccessManagerEntry& managerEntryFor(const QUrl& url);
    NetworkAccessManagerEntry& addManagerEntry();

private:
    /** Gives the manager the proxy setting in force. */
    void applyProxySettings(NetworkAccessManager& manager) const;

    QSharedPointer<QNetworkCookieJar> m_cookieJar;
    QVector<NetworkAccessManagerEntry> m_managers;
    QNetworkProxy m_fixedProxy;
    bool m_fixedProxyInForce = false;
    QSharedPointer<QNetworkProxyFactory> m_proxyFactory;
    AbstractNetworkConsumersStats* m_stats = nullptr;
    NetworkUsageSettings m_usageSettings;
};
