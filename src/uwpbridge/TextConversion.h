// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/**
 * Text between the host's wide strings, its UTF-8 texts and the bus, which refuses anything but
 * valid UTF-8. Malformed input never fails: each bad sequence becomes U+FFFD, as the platform's
 * own converters do. Pure functions, any thread.
 */
class TextConversion
{
public:
    /** UTF-8 of a wide (UTF-32) string. */
    static std::string toUtf8(const std::wstring& text);
    /** The wide form of UTF-8 text. */
    static std::wstring toWide(const std::string& utf8);
    /** text as valid UTF-8 without NUL characters, which the bus cannot carry. */
    static std::string validUtf8(const std::string& text);
    /** text with "&", "<", ">" and '"' written as entities: XML, or a body that the server reads as markup. */
    static std::string escapeMarkup(const std::string& text);
};
