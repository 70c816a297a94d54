// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefApp.h"
#include "engine/CefExport.h"
#include "engine/CefMainArgs.h"
#include "engine/CefRefPtr.h"
#include "engine/CefSchemeHandlerFactory.h"
#include "engine/CefSettings.h"
#include "engine/CefTask.h"
#include "engine/CefTypes.h"
#include "engine/CefURLParts.h"

// The engine's free functions: process start, engine start and stop, tasks and version.

/** Runs an engine sub-process to its end and answers its exit code; -1 in the browser process. */
CEF_EXPORT int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windowsSandboxInfo);

/**
 * Starts the engine on the calling thread, which must be the Qt GUI thread of a QApplication.
 * False when the engine already runs, the data files beside the library cannot be read, or
 * there is no such application.
 */
CEF_EXPORT bool CefInitialize(
    const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application, void* windowsSandboxInfo);

/**
 * Stops the engine: browsers still open are closed and waited for, within a bound, then the IO
 * thread ends. Called on the thread that called CefInitialize.
 */
CEF_EXPORT void CefShutdown();

/** One pass of the engine's work, for programs that pump the engine themselves. */
CEF_EXPORT void CefDoMessageLoopWork();

/** Queues the task for the thread; false when the engine does not run or the task is null. */
CEF_EXPORT bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);

/** True when the caller runs on that engine thread. */
CEF_EXPORT bool CefCurrentlyOn(CefThreadId threadId);

/** Engine version numbers: 0 engine major, 1 engine commit number, 2-5 the web engine's major, minor, build, patch. */
extern "C" CEF_EXPORT int cef_version_info(int entry);

/**
 * Serves requests of the scheme for the domain (every host when empty) with the factory; for a
 * custom scheme registered at start, or for "http" and "https". A null factory removes it.
 */
CEF_EXPORT bool CefRegisterSchemeHandlerFactory(
    const CefString& schemeName, const CefString& domainName, CefRefPtr<CefSchemeHandlerFactory> factory);
CEF_EXPORT bool CefClearSchemeHandlerFactories();

/** Splits an absolute URL into its parts; false when the text is no valid absolute URL. */
CEF_EXPORT bool CefParseURL(const CefString& url, CefURLParts& parts);
/** Composes a URL from the spec part, or else from scheme, host and the other parts. */
CEF_EXPORT bool CefCreateURL(const CefURLParts& parts, CefString& url);
