// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/** An exception a page script threw. */
class CEF_EXPORT CefV8Exception : public virtual CefBase
{
public:
    // There are no setters, so an exception keeps these values for its whole life.
    CefV8Exception(const CefString& message, int lineNumber, int column, const CefString& scriptResourceName);

    CefString GetMessage() const;
    CefString GetSourceLine() const;
    CefString GetScriptResourceName() const;
    int GetLineNumber() const;
    int GetStartPosition() const;
    int GetEndPosition() const;
    int GetStartColumn() const;
    int GetEndColumn() const;

private:
    // The text that GetMessage returns.
    CefString m_message;
    int m_lineNumber;
    // The one column that serves both GetStartColumn and GetEndColumn.
    int m_column;
    // The name of the script the exception came from, returned by GetScriptResourceName.
    CefString m_scriptResourceName;
};
