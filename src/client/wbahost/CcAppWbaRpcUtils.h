// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/rpc/RPCObjectT.h"

/** The page's "utils" object: opens links in the default browser or mail client. Called on engine threads. */
class CcAppWbaRpcUtils : public RPCObjectT<CcAppWbaRpcUtils>
{
    Q_OBJECT

public:
    explicit CcAppWbaRpcUtils(QObject* parent = nullptr);
    ~CcAppWbaRpcUtils() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaRpcUtils)

    /**
     * [url] with an "http", "https" or "mailto" URL; the result says whether the system took it,
     * without waiting for the desktop's handler. A mail address nobody can open is told in a box.
     */
    Q_INVOKABLE bool openUrlInBrowser(Value arguments, Value& result);
};
