// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefBrowserProcessHandler.h"
#include "engine/CefCommandLine.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRenderProcessHandler.h"
#include "engine/CefSchemeRegistrar.h"
#include "engine/CefTypes.h"

/** The application's side of the engine, one per process, given to CefExecuteProcess and CefInitialize. */
class CEF_EXPORT CefApp : public virtual CefBase
{
public:
    /** The engine is about to read its switches; processType is empty in the browser process. */
    virtual void OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine> commandLine) = 0;
    /** The engine starts: the application names its custom schemes, before any browser exists. */
    virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) = 0;
    virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() = 0;
    virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() = 0;
};
