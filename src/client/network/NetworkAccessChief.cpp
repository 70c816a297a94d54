// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/NetworkAccessChief.h"

#include <QNetworkCookieJar>

#include "client/network/QtNetworkSharedProxyFactory.h"
#include "corelink/AbstractNetworkConsumersStats.h"

// The jar's deleter is deleteLater, so when the last share drops it is deleted from the event loop
// rather than at once.
NetworkAccessChief::NetworkAccessChief(QObject* parent)
    : AbstractNetworkAccessChief(parent)
    , m_cookieJar(new QNetworkCookieJar, &QObject::deleteLater)
    , m_stats(new AbstractNetworkConsumersStats(this))
{
}

NetworkAccessChief::~NetworkAccessChief()
{
    delete m_stats;
    m_stats = nullptr;
    // Managers that outlive the chief keep their wrappers, and each wrapper holds its own share of
    // the factory, so the factory lives as long as they do.
    m_proxyFactory.reset();
    // Managers still held by consumers live on; the rest go on the event loop, the jar after them.
    m_managers.clear();
    m_cookieJar.reset();
}

QSharedPointer<QNetworkAccessManager> NetworkAccessChief::acquireNetworkAccessManager(const QUrl& url)
{
    // Counts one more consumer of this host and port. For example, the seventh consumer of
    // example.org:443 lands on a second manager when the first already carries six.
    NetworkAccessManagerEntry& entry = managerEntryFor(url);
    ++entry.users[QtHostAndPort::fromUrl(url)];
    return entry.manager;
}

void NetworkAccessChief::releaseNetworkAccessManager(
    const QSharedPointer<QNetworkAccessManager>& manager, const QUrl& url)
{
    for (NetworkAccessManagerEntry& entry : m_managers) {
        if (entry.manager.data() != manager.data()) {
            continue;
        }
        // Unknown hosts and zero counts are ignored. Reaching zero erases the key, so a manager
        // with no users counts as empty and managerEntryFor will reuse it for any host; the entry
        // itself stays in the pool.
        const auto users = entry.users.find(QtHostAndPort::fromUrl(url));
        if (users != entry.users.end() && *users >= 1) {
            if (--*users == 0) {
                entry.users.erase(users);
            }
        }
        return;
    }
}

AbstractNetworkConsumerSettings NetworkAccessChief::networkSettings()
{
    return AbstractNetworkConsumerSettings();
}

NetworkUsageSettings NetworkAccessChief::networkUsageSettings()
{
    return m_usageSettings;
}

void NetworkAccessChief::setNetworkUsageSettings(const NetworkUsageSettings& settings)
{
    if (settings == m_usageSettings) {
        return;
    }
    m_usageSettings = settings;
    emit nusChanged();
}

QNetworkProxy NetworkAccessChief::proxy()
{
    return m_fixedProxy;
}

void NetworkAccessChief::setProxy(const QNetworkProxy& proxy)
{
    if (proxy == m_fixedProxy) {
        return;
    }
    // A fixed proxy overrides any factory: the factory is dropped and every pooled manager is
    // switched to the proxy.
    m_fixedProxy = proxy;
    m_fixedProxyInForce = true;
    m_proxyFactory.reset();
    for (NetworkAccessManagerEntry& entry : m_managers) {
        applyProxySettings(*entry.manager);
    }
    emit proxySettingsChanged();
}

void NetworkAccessChief::setProxyFactory(std::unique_ptr<QNetworkProxyFactory> factory)
{
    // A null factory is allowed; with no fixed proxy left, managers go back to the application's
    // proxy. Unlike setProxy, this always emits.
    m_proxyFactory = QSharedPointer<QNetworkProxyFactory>(factory.release());
    m_fixedProxyInForce = false;
    for (NetworkAccessManagerEntry& entry : m_managers) {
        applyProxySettings(*entry.manager);
    }
    emit proxySettingsChanged();
}

QList<QNetworkProxy> NetworkAccessChief::queryProxy(const QNetworkProxyQuery& query)
{
    // The order of precedence is the fixed proxy, then the factory, then a default proxy that
    // defers to the application setting.
    if (m_fixedProxyInForce) {
        return {m_fixedProxy};
    }
    if (m_proxyFactory) {
        return m_proxyFactory->queryProxy(query);
    }
    return {QNetworkProxy()};
}

AbstractNetworkConsumersStats* NetworkAccessChief::consumersStats()
{
    return m_stats;
}

QSharedPointer<QNetworkCookieJar> NetworkAccessChief::cookieJar() const
{
    return m_cookieJar;
}

int NetworkAccessChief::managersCount() const
{
    return m_managers.size();
}

NetworkAccessManagerEntry& NetworkAccessChief::managerEntryFor(const QUrl& url)
{
    const QtHostAndPort key = QtHostAndPort::fromUrl(url);
    for (NetworkAccessManagerEntry& entry : m_managers) {
        // An entry fits when it has no users at all or fewer than six of this host and port. For
        // example, a manager carrying three consumers of another host still takes this one.
        if (entry.users.isEmpty() || entry.users.value(key, 0) < kMaxUsersPerHost) {
            return entry;
        }
    }
    return addManagerEntry();
}

NetworkAccessManagerEntry& NetworkAccessChief::addManagerEntry()
{
    NetworkAccessManagerEntry entry;
    entry.manager = QSharedPointer<NetworkAccessManager>(new NetworkAccessManager(m_cookieJar), &QObject::deleteLater);
    if (m_fixedProxyInForce || m_proxyFactory) {
        applyProxySettings(*entry.manager);
    }
    m_managers.append(entry);
    // The reference points into the vector and stays valid only until the next append.
    return m_managers.last();
}

void NetworkAccessChief::applyProxySettings(NetworkAccessManager& manager) const
{
    if (m_fixedProxyInForce) {
        manager.setProxy(m_fixedProxy);
    } else if (m_proxyFactory) {
        // Each manager gets a wrapper of its own because the manager owns the factory it is
        // handed; every wrapper asks the chief's one factory.
        manager.setProxyFactory(new QtNetworkSharedProxyFactory(m_proxyFactory));
    } else {
        // No factory was given (a null one): the manager goes back to the application's proxy.
        manager.setProxy(QNetworkProxy());
    }
}
