// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineResourceCallback.h"

#include "engine/CefEngineApi.h"
#include "engine/EngineResourceJob.h"
#include "engine/EngineTask.h"

EngineResourceCallback::EngineResourceCallback(CefRefPtr<EngineResourceJob> job)
    : m_job(std::move(job))
{
}

void EngineResourceCallback::Continue()
{
    // Resuming goes straight to the job, which is left to hand it on to its own thread; only
    // Cancel is posted here.
    m_job->requestResume();
}

void EngineResourceCallback::Cancel()
{
    CefRefPtr<EngineResourceJob> job = m_job;
    // The task holds its own reference to the job, so the job stays alive until the IO thread runs
    // cancel, whichever thread called.
    CefPostTask(TID_IO, new EngineTask([job]() { job->cancel(); }));
}
