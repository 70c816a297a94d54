// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "client/rpc/WbaWebUiOrigin.h"

class RPCObject;
class WBAResourceHandler;

namespace WBA
{
class Request;
class ResourceHandler;
} // namespace WBA

/**
 * Makes the handlers of the page's "api" calls and keeps each alive until it has answered. Lives
 * on the main thread; handlers are made on engine threads.
 */
class WBAResourceHandlerMgr : public QObject
{
    Q_OBJECT

public:
    explicit WBAResourceHandlerMgr(bool logEnabled, QObject* parent = nullptr);
    ~WBAResourceHandlerMgr() override;
    Q_DISABLE_COPY_MOVE(WBAResourceHandlerMgr)

    /** True when the URL's host is "api". */
    bool canHandle(const QString& url) const;
    /** A handler for an "api" request; null for any other request. */
    std::shared_ptr<WBA::ResourceHandler> createHandler(const std::shared_ptr<WBA::Request>& request);
    /** The object whose tree the calls reach. */
    void setRoot(const QSharedPointer<RPCObject>& root);
    /** Calls naming another origin than this reach nothing; without one, only calls naming none. */
    void setWebUiOrigin(const WbaWebUiOrigin& origin);
    /** The handlers that have not answered yet. */
    int activeHandlerCount();

signals:
    void debugLog(QString text);

public slots:
    void onRequestHandled();

private:
    QMutex m_mutex;
    QSharedPointer<RPCObject> m_root;
    WbaWebUiOrigin m_webUiOrigin;
    QList<std::shared_ptr<WBAResourceHandler>> m_activeHandlers;
    bool m_logEnabled = false;
};
