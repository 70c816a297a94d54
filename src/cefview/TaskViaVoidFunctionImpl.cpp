// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/TaskViaVoidFunctionImpl.h"

namespace WBA
{

TaskViaVoidFunctionImpl::TaskViaVoidFunctionImpl(std::function<void()> function)
    : m_function(std::move(function))
{
}

void TaskViaVoidFunctionImpl::Execute()
{
    m_function();
}

} // namespace WBA
