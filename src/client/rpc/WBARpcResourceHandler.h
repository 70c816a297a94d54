// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>

#include "client/rpc/RPCObject.h"
#include "client/rpc/WBAResourceHandler.h"

class RPCObject;

/**
 * Answers one "api" call of the page: runs the method the path names with the JSON body as
 * arguments, and replies when the method's answer is there (at once, or later for a pending result).
 */
class WBARpcResourceHandler : public WBAResourceHandler
{
    Q_OBJECT

public:
    WBARpcResourceHandler(
        const std::shared_ptr<WBA::Request>& request, const QSharedPointer<RPCObject>& root, bool logEnabled);
    ~WBARpcResourceHandler() override;
    Q_DISABLE_COPY_MOVE(WBARpcResourceHandler)

    /** 200 when the method ran and answered true, 400 otherwise; read once the answer is there. */
    int status() const override;
    /** "text/html", whatever the answer. */
    QString mimeType() const override;
    QByteArray handle() override;

private:
    void answerWith(bool ok, const Value& result);
    /** The reply's body: the result as indented JSON of a list, "[null]" without one, empty when not ok. */
    static QByteArray replyBody(bool ok, Value result);

    QSharedPointer<RPCObject> m_root;
    bool m_failed = false;
};
