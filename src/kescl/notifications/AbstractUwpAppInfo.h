// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/events/kesSharedExport.h"

/** Facts about an installation as a packaged universal app. Made by the features object. */
class KES_SHARED_EXPORT AbstractUwpAppInfo
{
public:
    virtual ~AbstractUwpAppInfo();

    /** Whether the program runs from an installed package. */
    virtual bool isPackaged() = 0;
    /** The package's local (0), roaming (1) or temporary (2) data folder; empty otherwise. */
    virtual std::wstring folderPath(int kind) = 0;
};
