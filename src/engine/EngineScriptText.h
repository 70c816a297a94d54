// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** Script source text for values the engine hands a page. */
class EngineScriptText
{
public:
    /**
     * A script string literal of text in double quotes. Line breaks, quotes, backslashes, control
     * characters and the line and paragraph separators U+2028 and U+2029 are escaped, so the text
     * arrives unchanged whatever the page's script engine takes for a line end.
     */
    static QString stringLiteral(const QString& text);
    /** A number literal; NaN and the infinities by name. */
    static QString numberLiteral(double value);
};
