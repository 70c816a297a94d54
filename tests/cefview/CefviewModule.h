// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

namespace WBA
{
class Entry;
}

/** Binds libcefview.so of the build as tavdesk binds it: by absolute path, never unloaded. */
class CefviewModule
{
public:
    /** A new entry of WBAEntry with interface version 27; null when the module does not bind. */
    static WBA::Entry* entry();
};
