// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkAccessManager>

#include "webcontrol/WebcontrolExport.h"

/**
 * The control's network access: every request carries the session's user agent and goes through
 * its proxy; a request of a scheme with a registered namespace goes to that namespace's protocol
 * object first, and to the network only when the protocol leaves it (INET_E_DEFAULT_ACTION).
 * Lives on the GUI thread, like the pages that use it.
 */
class WEBCONTROL_EXPORT ProtocolNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProtocolNetworkAccessManager)

public:
    explicit ProtocolNetworkAccessManager(QObject* parent = nullptr);
    ~ProtocolNetworkAccessManager() override;

    /**
     * How long a page's synchronous request waits for a protocol that answers later before it is
     * given up; 30 s unless set.
     */
    void setSynchronousWaitLimit(int limitMs);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    /** A request given up before it had an answer, finished at once. */
    QNetworkReply* failedReply(Operation operation, const QNetworkRequest& request);

    int m_synchronousWaitLimitMs;
};
