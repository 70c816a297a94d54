// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WBAResourceHandlerMgr.h"

#include <QMutexLocker>
#include <QUrl>

#include "client/rpc/RPCObject.h"
#include "client/rpc/WBARpcResourceHandler.h"
#include "wba/Request.h"

namespace
{
const QString kApiHost = QStringLiteral("api");
} // namespace

WBAResourceHandlerMgr::WBAResourceHandlerMgr(bool logEnabled, QObject* parent)
    : QObject(parent)
    , m_logEnabled(logEnabled)
{
}

WBAResourceHandlerMgr::~WBAResourceHandlerMgr() = default;

bool WBAResourceHandlerMgr::canHandle(const QString& url) const
{
    return QUrl(url).host(QUrl::FullyDecoded) == kApiHost;
}

std::shared_ptr<WBA::ResourceHandler> WBAResourceHandlerMgr::createHandler(const std::shared_ptr<WBA::Request>& request)
{
    if (!request) {
        return nullptr;
    }
    const QString url = QString::fromStdWString(request->GetUrl());
    QMutexLocker lock(&m_mutex);
    if (!canHandle(url)) {
        return nullptr;
    }
    // A page of any other origin is answered as a call of an unknown method: it reaches nothing.
    const QSharedPointer<RPCObject> root = m_webUiOrigin.admits(*request) ? m_root : nullptr;
    const auto handler = std::make_shared<WBARpcResourceHandler>(request, root, m_logEnabled);
    // Made on an engine thread that runs no Qt event loop: the handler belongs with its manager.
    handler->moveToThread(thread());
    connect(handler.get(), &WBAResourceHandler::debugLog, this, &WBAResourceHandlerMgr::debugLog);
    connect(handler.get(), &WBAResourceHandler::handled, this, &WBAResourceHandlerMgr::onRequestHandled);
    m_activeHandlers.append(handler);
    return handler;
}

void WBAResourceHandlerMgr::setRoot(const QSharedPointer<RPCObject>& root)
{
    QMutexLocker lock(&m_mutex);
    m_root = root;
}

void WBAResourceHandlerMgr::setWebUiOrigin(const WbaWebUiOrigin& origin)
{
    QMutexLocker lock(&m_mutex);
    m_webUiOrigin = origin;
}

int WBAResourceHandlerMgr::activeHandlerCount()
{
    QMutexLocker lock(&m_mutex);
    return m_activeHandlers.size();
}

void WBAResourceHandlerMgr::onRequestHandled()
{
    const QObject* handler = sender();
    std::shared_ptr<WBAResourceHandler> released;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < m_activeHandlers.size(); ++i) {
            if (m_activeHandlers.at(i).get() == handler) {
                released = m_activeHandlers.takeAt(i);
                break;
            }
        }
    }
    // The last reference may go here; the handler is destroyed outside the lock.
    released.reset();
}
