// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

// Plain types and constants of the engine's class interface.

/** Engine text: wide characters, as the browser abstraction carries them. */
using CefString = std::wstring;

/** A native window: an X11 window id. */
using CefWindowHandle = std::uintptr_t;

/** The engine's threads. UI and renderer run on the Qt GUI thread; IO is the engine's own worker. */
enum CefThreadId
{
    TID_UI = 0,
    TID_IO = 1,
    TID_RENDERER = 2,
};

/** The two sides of a process message. */
enum CefProcessId
{
    PID_BROWSER = 0,
    PID_RENDERER = 1,
};

/** Three-state setting: the engine's default, switched on or switched off. */
enum cef_state_t
{
    STATE_DEFAULT = 0,
    STATE_ENABLED = 1,
    STATE_DISABLED = 2,
};

/** How much the engine logs; LOGSEVERITY_DISABLE silences it. */
enum cef_log_severity_t
{
    LOGSEVERITY_DEFAULT = 0,
    LOGSEVERITY_VERBOSE = 1,
    LOGSEVERITY_INFO = 2,
    LOGSEVERITY_WARNING = 3,
    LOGSEVERITY_ERROR = 4,
    LOGSEVERITY_DISABLE = 99,
};

/** Negative network error codes of failed loads, numbered as the engine's network stack numbers them. */
enum cef_errorcode_t
{
    ERR_NONE = 0,
    ERR_FAILED = -2,
    ERR_ABORTED = -3,
    ERR_FILE_NOT_FOUND = -6,
    ERR_TIMED_OUT = -7,
    ERR_ACCESS_DENIED = -10,
    ERR_CONNECTION_CLOSED = -100,
    ERR_CONNECTION_RESET = -101,
    ERR_CONNECTION_REFUSED = -102,
    ERR_NAME_NOT_RESOLVED = -105,
    ERR_INTERNET_DISCONNECTED = -106,
    ERR_SSL_PROTOCOL_ERROR = -107,
    ERR_CONNECTION_TIMED_OUT = -118,
    ERR_PROXY_CONNECTION_FAILED = -130,
    ERR_CERT_INVALID = -207,
    ERR_INVALID_URL = -300,
    ERR_UNKNOWN_URL_SCHEME = -302,
    ERR_UNSAFE_PORT = -312,
    ERR_INVALID_RESPONSE = -320,
};

/** Kind of an entry of a CefListValue. */
enum cef_value_type_t
{
    VTYPE_INVALID = 0,
    VTYPE_NULL,
    VTYPE_BOOL,
    VTYPE_INT,
    VTYPE_DOUBLE,
    VTYPE_STRING,
    VTYPE_BINARY,
    VTYPE_DICTIONARY,
    VTYPE_LIST,
};

/** What a context menu was opened on; a combination of these bits. */
enum cef_context_menu_type_flags_t
{
    CM_TYPEFLAG_NONE = 0,
    CM_TYPEFLAG_PAGE = 1 << 0,
    CM_TYPEFLAG_FRAME = 1 << 1,
    CM_TYPEFLAG_LINK = 1 << 2,
    CM_TYPEFLAG_MEDIA = 1 << 3,
    CM_TYPEFLAG_SELECTION = 1 << 4,
    CM_TYPEFLAG_EDITABLE = 1 << 5,
};

/** Where a page wants a new window to open. */
enum cef_window_open_disposition_t
{
    WOD_UNKNOWN = 0,
    WOD_NEW_FOREGROUND_TAB,
    WOD_NEW_POPUP,
    WOD_NEW_WINDOW,
};

/** Drag operations; a combination of these bits. */
enum cef_drag_operations_mask_t
{
    DRAG_OPERATION_NONE = 0,
    DRAG_OPERATION_COPY = 1,
    DRAG_OPERATION_LINK = 2,
    DRAG_OPERATION_MOVE = 16,
};

/** Answer of a resource-load veto. */
enum cef_return_value_t
{
    RV_CANCEL = 0,
    RV_CONTINUE,
    RV_CONTINUE_ASYNC,
};

/** How a navigation came about. */
enum cef_navigation_type_t
{
    NAVIGATION_LINK_CLICKED = 0,
    NAVIGATION_FORM_SUBMITTED,
    NAVIGATION_BACK_FORWARD,
    NAVIGATION_RELOAD,
    NAVIGATION_FORM_RESUBMITTED,
    NAVIGATION_OTHER,
};

/** Kind of a request body element. */
enum cef_postdataelement_type_t
{
    PDE_TYPE_EMPTY = 0,
    PDE_TYPE_BYTES,
    PDE_TYPE_FILE,
};
