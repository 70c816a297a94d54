// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkProxyFactory>

/**
 * The proxy of each request as the internet session's proxy option says: none, the named server,
 * or the system's configuration. Asked by the control's network access on the GUI thread.
 */
class SessionProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
};
