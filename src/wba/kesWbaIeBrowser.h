// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/**
 * The Internet Explorer adapter's extension of a browser: its browser objects also derive from
 * this, and a host tells one apart by a type test.
 */
class kesWbaIeBrowser
{
public:
    // The operation comes first: the program reaches it through the adapter library's vtable.
    /** Switches the browser's script error and security dialogs off (true) or on. */
    virtual void SetSilent(bool silent) = 0;
    virtual ~kesWbaIeBrowser() = default;
};
