// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineTask.h"

EngineTask::EngineTask(std::function<void()> work)
    : m_work(std::move(work))
{
}

void EngineTask::Execute()
{
    if (m_work) {
        m_work();
    }
}
