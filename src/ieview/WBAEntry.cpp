// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// The adapter's only export.
#include "ieview/IeviewExport.h"
#include "ieview/kesWbaEntryImpl.h"
#include "wba/Constants.h"

extern "C" IEVIEW_EXPORT WBA::Entry* WBAEntry(std::int32_t interfaceVersion)
{
    // Made by the first call whatever its version, once per process; gone when the library is.
    static kesWbaEntryImpl entry;
    return interfaceVersion == WBA::InterfaceVersion ? &entry : nullptr;
}
