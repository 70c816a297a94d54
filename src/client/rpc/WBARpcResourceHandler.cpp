// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WBARpcResourceHandler.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>

#include "client/rpc/RPCObject.h"
#include "client/rpc/RPCPendingResult.h"

// The root may be null: the manager passes none for a page of another origin, and handle() then
// fails every call.
WBARpcResourceHandler::WBARpcResourceHandler(
    const std::shared_ptr<WBA::Request>& request, const QSharedPointer<RPCObject>& root, bool logEnabled)
    : WBAResourceHandler(request, logEnabled)
    , m_root(root)
{
}

WBARpcResourceHandler::~WBARpcResourceHandler() = default;

int WBARpcResourceHandler::status() const
{
    // The engine reads this only after the answer, and both paths set m_failed before answer(), so
    // a pending call reports its final outcome.
    return m_failed ? 400 : 200;
}

QString WBARpcResourceHandler::mimeType() const
{
    return QStringLiteral("text/html");
}

QByteArray WBARpcResourceHandler::handle()
{
    std::shared_ptr<RPCPendingResult> pending;
    {
        // The lock covers the parse, the call and m_failed, the same state answerWith() locks when
        // a pending result finishes on another thread.
        QMutexLocker lock(&m_mutex);
        Value arguments;
        const QByteArray body = requestBody();
        if (!body.isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            // A body that is not valid JSON leaves arguments invalid, so the method runs as if it
            // had been given none.
            if (error.error == QJsonParseError::NoError) {
                arguments = document.toVariant();
            }
        }
        Value result;
        // An oversized body is a bad request, whatever the method would make of no arguments.
        const bool ok = !isRequestBodyTooLarge() && m_root && m_root->call(callPath(), arguments, result);
        // Example: a call that fails gives ok false, no pending result, status 400 and an empty
        // body; a method returning a plain value gives 200 and its JSON at once.
        pending = ok ? RPCPendingResult::of(result) : nullptr;
        if (!pending) {
            m_failed = !ok;
            return replyBody(ok, result);
        }
    }
    // The method answers later; the page gets its reply then, and no thread waits for it here.
    deferAnswer();
    // Held weakly: once the manager has released the handler, a late result is dropped rather than
    // keeping the handler alive.
    const std::weak_ptr<WBAResourceHandler> handler = weak_from_this();
    pending->whenFinished([handler](bool ok, const Value& result) {
        if (const auto self = std::static_pointer_cast<WBARpcResourceHandler>(handler.lock())) {
            self->answerWith(ok, result);
        }
    });
    // When deferred, this return value is not the answer; answerWith() supplies it later.
    return QByteArray();
}

void WBARpcResourceHandler::answerWith(bool ok, const Value& result)
{
    QByteArray reply;
    {
        QMutexLocker lock(&m_mutex);
        // Set under the lock and before answer(), which may continue the engine and have it read
        // status().
        m_failed = !ok;
        reply = replyBody(ok, result);
    }
    answer(reply);
}

QByteArray WBARpcResourceHandler::replyBody(bool ok, Value result)
{
    if (!ok) {
        return QByteArray();
    }
    // An absent or null result still counts as success and replies with the literal "[null]".
    if (!result.isValid() || result.userType() == QMetaType::Nullptr) {
        return QByteArrayLiteral("[null]");
    }
    if (result.userType() != QMetaType::QVariantList && result.userType() != QMetaType::QVariantMap) {
        RPCObject::setResult(result);
    }
    // Example: a list of 1 and 2 becomes "[\n    1,\n    2\n]\n".
    return QJsonDocument::fromVariant(result).toJson(QJsonDocument::Indented);
}
