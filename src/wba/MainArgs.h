// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

namespace WBA
{

/** Opaque holder of what the engine needs to start a process; made by Entry::CreateMainArgs. */
class MainArgs
{
public:
    virtual ~MainArgs() = default;
};

} // namespace WBA
