// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include "engine/CefTask.h"

namespace WBA
{

/** An engine task that runs one host function. */
class TaskViaVoidFunctionImpl : public CefTask
{
public:
    explicit TaskViaVoidFunctionImpl(std::function<void()> function);

    void Execute() override;

private:
    std::function<void()> m_function;
};

} // namespace WBA
