// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WBARpcResourceHandler.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>

#include "client/rpc/RPCObject.h"

WBARpcResourceHandler::WBARpcResourceHandler(
    const std::shared_ptr<WBA::Request>& request, const QSharedPointer<RPCObject>& root, bool logEnabled)
    : WBAResourceHandler(request, logEnabled)
    , m_root(root)
{
}

WBARpcResourceHandler::~WBARpcResourceHandler() = default;

int WBARpcResourceHandler::status() const
{
    return m_failed ? 400 : 200;
}

QString WBARpcResourceHandler::mimeType() const
{
    return QStringLiteral("text/html");
}

QByteArray WBARpcResourceHandler::handle()
{
    QByteArray reply;
    {
        QMutexLocker lock(&m_mutex);
        Value arguments;
        const QByteArray body = requestBody();
        if (!body.isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            if (error.error == QJsonParseError::NoError) {
                arguments = document.toVariant();
            }
        }
        Value result;
        // An oversized body is a bad request, whatever the method would make of no arguments.
        const bool ok = !isRequestBodyTooLarge() && m_root && m_root->call(callPath(), arguments, result);
        m_failed = !ok;
        if (ok) {
            if (!result.isValid() || result.userType() == QMetaType::Nullptr) {
                reply = QByteArrayLiteral("[null]");
            } else {
                if (result.userType() != QMetaType::QVariantList && result.userType() != QMetaType::QVariantMap) {
                    RPCObject::setResult(result);
                }
                reply = QJsonDocument::fromVariant(result).toJson(QJsonDocument::Indented);
            }
        }
    }
    emit handled();
    return reply;
}
