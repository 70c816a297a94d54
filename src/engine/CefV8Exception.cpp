// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefV8Exception.h"

// Keeps the four values as given, and each getter below returns them unchanged.
CefV8Exception::CefV8Exception(
    const CefString& message, int lineNumber, int column, const CefString& scriptResourceName)
    : m_message(message)
    , m_lineNumber(lineNumber)
    , m_column(column)
    , m_scriptResourceName(scriptResourceName)
{
}

CefString CefV8Exception::GetMessage() const
{
    return m_message;
}

CefString CefV8Exception::GetSourceLine() const
{
    // The page's script engine does not tell the text of the line.
    return CefString();
}

CefString CefV8Exception::GetScriptResourceName() const
{
    return m_scriptResourceName;
}

int CefV8Exception::GetLineNumber() const
{
    return m_lineNumber;
}

// No character offsets into the script are recorded, so the start and end positions are both 0.
int CefV8Exception::GetStartPosition() const
{
    return 0;
}

int CefV8Exception::GetEndPosition() const
{
    return 0;
}

int CefV8Exception::GetStartColumn() const
{
    return m_column;
}

// Only one column is recorded, so the end column is always the same as the start column.
int CefV8Exception::GetEndColumn() const
{
    return m_column;
}
