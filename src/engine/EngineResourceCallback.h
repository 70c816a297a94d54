// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefCallback.h"
#include "engine/CefRefPtr.h"

class EngineResourceJob;

/** The callback a resource handler gets: its calls go to the job on the IO thread, from any thread. */
class EngineResourceCallback : public CefCallback
{
public:
    explicit EngineResourceCallback(CefRefPtr<EngineResourceJob> job);

    void Continue() override;
    void Cancel() override;

private:
    CefRefPtr<EngineResourceJob> m_job;
};
