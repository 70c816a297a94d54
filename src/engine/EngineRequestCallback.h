// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <mutex>

#include "engine/CefRequestCallback.h"

/** The answer to a resource-load veto that the handler gave later; waited for by the network access. */
class EngineRequestCallback : public CefRequestCallback
{
public:
    void Continue(bool allow) override;
    void Cancel() override;

    /** True when the request may go on; false when refused or no answer came within timeoutMs. */
    bool waitForAnswer(int timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_hasAnswer = false;
    bool m_allow = false;
};
