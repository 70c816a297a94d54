// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/rpc/RPCObjectT.h"

class AbstractUrlLauncher;

/**
 * The page's "utils" object: opens links in the default browser or mail client. Called on engine
 * threads; lives on the main thread and owns the launcher whose answers come on its own thread.
 */
class CcAppWbaRpcUtils : public RPCObjectT<CcAppWbaRpcUtils>
{
    Q_OBJECT

public:
    explicit CcAppWbaRpcUtils(QObject* parent = nullptr);
    ~CcAppWbaRpcUtils() override;
    Q_DISABLE_COPY_MOVE(CcAppWbaRpcUtils)

    /**
     * [url] with an "http", "https" or "mailto" URL; the result, pending until the desktop's
     * launcher has answered, says whether the desktop opened it. No thread waits for the desktop.
     * A mail address nobody can open is told in a box.
     */
    Q_INVOKABLE bool openUrlInBrowser(Value arguments, Value& result);

private:
    /** Shows the box about the missing mail client on this object's thread, without waiting for it. */
    void tellNoMailClient();

    std::unique_ptr<AbstractUrlLauncher> m_launcher;
};
