// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/rpc/RPCObjectT.h"

/** The page's "app" object: the program's installation id, version and bundle. Called on engine threads. */
class CcAppWbaRpcApp : public RPCObjectT<CcAppWbaRpcApp>
{
    Q_OBJECT

public:
    explicit CcAppWbaRpcApp(QObject* parent = nullptr);
    ~CcAppWbaRpcApp() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaRpcApp)

    Q_INVOKABLE bool uuid(Value arguments, Value& result);
    Q_INVOKABLE bool version(Value arguments, Value& result);
    Q_INVOKABLE bool bundleName(Value arguments, Value& result);
    Q_INVOKABLE bool bundleUuid(Value arguments, Value& result);
};
