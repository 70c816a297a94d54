// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/WindowTypes.h"

struct IDocHostUIHandlerDispatch;
struct IUnknown;

/** What a control asks of the host window it sits in. GUI thread. */
class ControlContainer
{
public:
    /** The host's external UI handler, borrowed; null when none was set. */
    virtual IDocHostUIHandlerDispatch* uiHandler() = 0;
    /** The site the host was given, borrowed; null when none was set. */
    virtual IUnknown* site() = 0;
    /** True when the host window is a child of another window. */
    virtual bool isChild() = 0;
    /** Asks the host window to close (WM_CLOSE): it is destroyed from the event loop. */
    virtual void postClose() = 0;

protected:
    ~ControlContainer() = default;
};
