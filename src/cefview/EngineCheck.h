// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

namespace WBA
{

/**
 * Decides whether the engine can run: the engine library loaded into the process carries the
 * product version this adapter was built for, and its data files lie beside it.
 */
class EngineCheck
{
public:
    static constexpr char RequiredProductVersion[] = "3.2704.1434.gec3e9ed";

    /** Checks the engine library that is actually loaded. */
    static bool passes();
    /** Checks the engine library at libraryPath. */
    static bool passes(const std::wstring& libraryPath);
};

} // namespace WBA
