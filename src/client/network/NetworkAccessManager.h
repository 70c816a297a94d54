// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkAccessManager>
#include <QSharedPointer>

class QNetworkCookieJar;

/**
 * A network access manager of the chief's pool: it uses the chief's shared cookie jar and keeps
 * it alive, without becoming its parent, so the jar outlives any one manager. Main thread.
 */
class NetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkAccessManager)

public:
    explicit NetworkAccessManager(const QSharedPointer<QNetworkCookieJar>& cookieJar);
    ~NetworkAccessManager() override;

private:
    QSharedPointer<QNetworkCookieJar> m_cookieJar;
};
