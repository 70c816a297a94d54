// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefMainArgs.h"
#include "wba/MainArgs.h"

namespace WBA
{

/** The process arguments of the engine: the program's module instance handle. */
class MainArgsImpl : public MainArgs
{
public:
    explicit MainArgsImpl(void* moduleInstance);

    const CefMainArgs& args() const;

private:
    CefMainArgs m_args;
};

} // namespace WBA
