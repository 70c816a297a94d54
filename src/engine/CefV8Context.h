// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefBrowser;
class CefFrame;
class CefV8Exception;
class CefV8Value;

/**
 * The script context of one document of a frame. Used on the renderer thread; invalid once the
 * document has gone. Page values are made and used while a context is entered.
 */
class CEF_EXPORT CefV8Context : public virtual CefBase
{
public:
    /** The context most recently entered on this thread (and not left yet); null outside. */
    static CefRefPtr<CefV8Context> GetCurrentContext();
    static CefRefPtr<CefV8Context> GetEnteredContext();
    static bool InContext();

    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    virtual CefRefPtr<CefFrame> GetFrame() = 0;
    /** The window object; null once invalid. */
    virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
    /** False, without entering, once the context is invalid. */
    virtual bool Enter() = 0;
    /** False when this is not the context entered last. */
    virtual bool Exit() = 0;
    virtual bool IsValid() = 0;
    virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
    /** Runs code in the page: its value, or false with the exception it threw. */
    virtual bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception) = 0;
};
