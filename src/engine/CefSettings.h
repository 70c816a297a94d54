// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefTypes.h"

/** Engine-wide settings given to CefInitialize. A zero field means the engine's default. */
struct CefSettings
{
    int single_process = 0;
    int no_sandbox = 0;
    CefString browser_subprocess_path;
    int multi_threaded_message_loop = 0;
    int command_line_args_disabled = 0;
    /** Folder of the engine's persistent storage; empty keeps everything in memory. */
    CefString cache_path;
    /** The whole user-agent text; empty builds one from product_version. */
    CefString user_agent;
    /** Product token of the default user agent; empty uses the engine's own token. */
    CefString product_version;
    cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
    /** Port of the developer-tools server on the loopback interface; 0 serves none. */
    int remote_debugging_port = 0;
};
