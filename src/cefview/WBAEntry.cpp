// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// The adapter's only export.
#include "cefview/CefviewExport.h"
#include "cefview/EngineCheck.h"
#include "cefview/EntryImpl.h"
#include "wba/Constants.h"

extern "C" CEFVIEW_EXPORT WBA::Entry* WBAEntry(std::int32_t interfaceVersion)
{
    if (interfaceVersion != WBA::InterfaceVersion || !WBA::EngineCheck::passes()) {
        return nullptr;
    }
    return new WBA::EntryImpl();
}
