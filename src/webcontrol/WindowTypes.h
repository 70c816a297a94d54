// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "webcontrol/ComTypes.h"

// Windows of the controls and their hosts: a window handle is the X11 window id of a window of
// this process. The functions find windows of this process only, which are all a host asks about.
using HWND = std::uintptr_t;

/** A rectangle by its four edges. */
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr UINT GW_CHILD = 5;

/** The window class name of window into buffer (at most size characters with the terminator); its length, 0 when
 * unknown. */
WEBCONTROL_EXPORT int GetClassNameW(HWND window, LPWSTR buffer, int size);
/** The first direct child of parent after the child after (0: from the start) of that class, or 0. */
WEBCONTROL_EXPORT HWND FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR title);
/** With GW_CHILD: the first direct child of window, or 0. */
WEBCONTROL_EXPORT HWND GetWindow(HWND window, UINT relation);
/** True while window exists. */
WEBCONTROL_EXPORT BOOL IsWindow(HWND window);
/** The window's rectangle in screen coordinates. */
WEBCONTROL_EXPORT BOOL GetWindowRect(HWND window, RECT* rect);
/** Gives window the keyboard focus; the window that had it, or 0. */
WEBCONTROL_EXPORT HWND SetFocus(HWND window);
