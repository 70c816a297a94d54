// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/ProtocolNetworkAccessManager.h"

#include <QBuffer>

#include "webcontrol/InternetSession.h"
#include "webcontrol/ProtocolReply.h"
#include "webcontrol/SessionProxyFactory.h"

namespace
{
// As long as Qt's own synchronous HTTP waits for a server at worst.
constexpr int kSynchronousWaitLimitMs = 30000;

bool isPreflight(QNetworkAccessManager::Operation operation, const QNetworkRequest& request)
{
    return operation == QNetworkAccessManager::CustomOperation
        && request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "OPTIONS"
        && request.hasRawHeader("Access-Control-Request-Method");
}

DWORD bindVerbOf(QNetworkAccessManager::Operation operation)
{
    switch (operation) {
    case QNetworkAccessManager::PostOperation:
        return BINDVERB_POST;
    case QNetworkAccessManager::PutOperation:
        return BINDVERB_PUT;
    case QNetworkAccessManager::GetOperation:
    case QNetworkAccessManager::HeadOperation:
        return BINDVERB_GET;
    default:
        return BINDVERB_CUSTOM;
    }
}
} // namespace

ProtocolNetworkAccessManager::ProtocolNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
    , m_synchronousWaitLimitMs(kSynchronousWaitLimitMs)
{
    setProxyFactory(new SessionProxyFactory);
}

ProtocolNetworkAccessManager::~ProtocolNetworkAccessManager() = default;

void ProtocolNetworkAccessManager::setSynchronousWaitLimit(int limitMs)
{
    m_synchronousWaitLimitMs = limitMs;
}

QNetworkReply* ProtocolNetworkAccessManager::createRequest(
    Operation operation, const QNetworkRequest& original, QIODevice* outgoingData)
{
    InternetSession& session = InternetSession::instance();
    QNetworkRequest request(original);
    request.setRawHeader("User-Agent", QByteArray::fromStdString(session.userAgent()));

    IClassFactory* factory = session.nameSpaceFactory(request.url().scheme().toStdWString());
    if (!factory) {
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
    const bool synchronous = request.attribute(QNetworkRequest::SynchronousRequestAttribute).toBool();
    auto* reply = new ProtocolReply(operation, request, this);
    if (isPreflight(operation, request)) {
        factory->Release();
        reply->answerPreflight();
    } else {
        const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
        const HRESULT result = reply->start(factory, bindVerbOf(operation), body);
        factory->Release();
        if (result == INET_E_DEFAULT_ACTION) {
            delete reply;
            // The body was read already; the network gets it from a copy.
            auto* copy = new QBuffer;
            copy->setData(body);
            copy->open(QIODevice::ReadOnly);
            QNetworkReply* networkReply = QNetworkAccessManager::createRequest(operation, request, copy);
            copy->setParent(networkReply);
            return networkReply;
        }
        if (FAILED(result)) {
            reply->finishWith(result);
        }
    }
    if (synchronous) {
        // The page's script stands still until the answer is there, as with a network request;
        // a protocol may give it later, through this thread.
        if (!reply->waitForResult(m_synchronousWaitLimitMs)) {
            // The reply went meanwhile: the page gets a failed request of its own.
            return failedReply(operation, request);
        }
        reply->deliverNow();
    }
    return reply;
}

QNetworkReply* ProtocolNetworkAccessManager::failedReply(Operation operation, const QNetworkRequest& request)
{
    auto* reply = new ProtocolReply(operation, request, this);
    reply->finishWith(E_ABORT);
    reply->deliverNow();
    return reply;
}
