// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** What the engine needs to start a process: the module instance handle of the program. */
struct CefMainArgs
{
    void* instance = nullptr;
};
