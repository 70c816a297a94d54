// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSharedPointer>
#include <QUrl>

#include "corelink/AbstractNetworkConsumerSettings.h"
#include "corelink/CorelinkExport.h"
#include "corelink/NetworkUsageSettings.h"

class AbstractNetworkConsumersStats;
class QNetworkAccessManager;
class QNetworkProxyFactory;

/**
 * The one owner of the network access managers handed to consumers, of their default settings,
 * proxy and limits, and of the consumers' statistics. Lives on the thread of its consumers.
 */
class CORELINK_EXPORT AbstractNetworkAccessChief : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractNetworkAccessChief)

public:
    explicit AbstractNetworkAccessChief(QObject* parent = nullptr);

    /** A manager for requests to the URL's host and port; give it back with release when done. */
    virtual QSharedPointer<QNetworkAccessManager> acquireNetworkAccessManager(const QUrl& url) = 0;
    virtual void releaseNetworkAccessManager(const QSharedPointer<QNetworkAccessManager>& manager, const QUrl& url) = 0;
    /** The settings every new consumer starts with. */
    virtual AbstractNetworkConsumerSettings networkSettings() = 0;
    virtual NetworkUsageSettings networkUsageSettings() = 0;
    virtual void setNetworkUsageSettings(const NetworkUsageSettings& settings) = 0;
    /** The fixed proxy. */
    virtual QNetworkProxy proxy() = 0;
    virtual void setProxy(const QNetworkProxy& proxy) = 0;
    virtual void setProxyFactory(std::unique_ptr<QNetworkProxyFactory> factory) = 0;
    virtual QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) = 0;
    /** Owned by the chief. */
    virtual AbstractNetworkConsumersStats* consumersStats() = 0;

signals:
    void nusChanged();
    void proxySettingsChanged();
};
