// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include "engine/CefTask.h"

/** A CefTask that runs a function; the engine's own posted work. */
class EngineTask : public CefTask
{
public:
    explicit EngineTask(std::function<void()> work);

    void Execute() override;

private:
    std::function<void()> m_work;
};
