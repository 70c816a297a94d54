// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/MainArgsImpl.h"

namespace WBA
{

MainArgsImpl::MainArgsImpl(void* moduleInstance)
{
    m_args.instance = moduleInstance;
}

const CefMainArgs& MainArgsImpl::args() const
{
    return m_args;
}

} // namespace WBA
