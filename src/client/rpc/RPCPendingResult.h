// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include <QMetaType>

#include "client/rpc/RPCObject.h"

/**
 * The answer of a page call whose method knows it only later: the method puts one into its
 * result and returns true; whoever learns the answer finishes it, from any thread, and the call's
 * handler replies to the page then. Shared between the two; its calls are thread-safe.
 */
class RPCPendingResult
{
public:
    /** Gets the method's answer as the method would have: ok, and the result (a one-element list). */
    using Delivery = std::function<void(bool ok, const Value& result)>;

    /** A result that stands for pending until it is finished. */
    static Value wrap(const std::shared_ptr<RPCPendingResult>& pending);
    /** The pending answer result stands for; null when result is an answer already. */
    static std::shared_ptr<RPCPendingResult> of(const Value& result);

    /** Gives the answer; only the first call counts. */
    void finish(bool ok, const Value& result);
    /** delivery gets the answer once it is given, at once when it has been. Set once. */
    void whenFinished(Delivery delivery);

private:
    std::mutex m_mutex;
    Delivery m_delivery;
    bool m_finished = false;
    bool m_ok = false;
    Value m_result;
};

Q_DECLARE_METATYPE(std::shared_ptr<RPCPendingResult>)
