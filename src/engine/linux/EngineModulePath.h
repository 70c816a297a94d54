// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** Where the engine library itself was loaded from, so it finds its data files beside it. */
class EngineModulePath
{
public:
    /** Folder of the loaded engine library; empty when it cannot be told. */
    static QString libraryFolder();
};
