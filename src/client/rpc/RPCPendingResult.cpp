// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/RPCPendingResult.h"

Value RPCPendingResult::wrap(const std::shared_ptr<RPCPendingResult>& pending)
{
    // The shared pointer itself is stored, so of() can recognise it by its type id.
    return QVariant::fromValue(pending);
}

std::shared_ptr<RPCPendingResult> RPCPendingResult::of(const Value& result)
{
    // Any other type, a finished answer included, gives null.
    if (result.userType() != qMetaTypeId<std::shared_ptr<RPCPendingResult>>()) {
        return nullptr;
    }
    return result.value<std::shared_ptr<RPCPendingResult>>();
}

void RPCPendingResult::finish(bool ok, const Value& result)
{
    Delivery delivery;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Every finish after the first is ignored, including its ok and result.
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_ok = ok;
        m_result = result;
        // The delivery is taken out under the lock, so it runs at most once even if whenFinished
        // races with finish.
        delivery = std::move(m_delivery);
        m_delivery = nullptr;
    }
    // Delivered outside the lock: the reply may take locks of its own.
    if (delivery) {
        delivery(ok, result);
    }
}

void RPCPendingResult::whenFinished(Delivery delivery)
{
    bool ok = false;
    Value result;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Not finished yet: the delivery waits for finish; a second call before then replaces the
        // first.
        if (!m_finished) {
            m_delivery = std::move(delivery);
            return;
        }
        ok = m_ok;
        result = m_result;
    }
    // Already finished: the delivery runs at once on the caller's thread with the stored answer.
    if (delivery) {
        delivery(ok, result);
    }
}
