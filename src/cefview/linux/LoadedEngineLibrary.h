// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

namespace WBA
{

/** Finds the engine library that is loaded into this process. */
class LoadedEngineLibrary
{
public:
    /** Full path of the loaded engine library; empty when it cannot be told. */
    static std::wstring path();
};

} // namespace WBA
