// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefProcessMessage.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefBrowser;

/** Renderer-side events of the engine. Called on the renderer thread. */
class CEF_EXPORT CefRenderProcessHandler : public virtual CefBase
{
public:
    /** A message sent to the renderer side; true when it was handled. */
    virtual bool OnProcessMessageReceived(
        CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message)
        = 0;
};
