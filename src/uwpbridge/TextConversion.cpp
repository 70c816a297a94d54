// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/TextConversion.h"

#include <cstdint>

namespace
{
// U+FFFD, written in place of any value that cannot be encoded and of any byte sequence that
// cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Unicode scalar values: at most U+10FFFF and outside the surrogate range D800–DFFF, which UTF-8
// may not encode.
bool isScalarValue(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void appendUtf8(std::string& out, char32_t c)
{
    // A lone surrogate or a wchar_t above 0x10FFFF is written as U+FFFD, the three bytes EF BF BD.
    if (!isScalarValue(c)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/** Decodes one character at pos and moves past it; a malformed sequence gives U+FFFD. */
char32_t decodeUtf8(const std::string& text, std::size_t& pos)
{
    // The callers call this only while pos < text.size(), and pos always moves on by at least one
    // byte, so their loops end.
    const auto lead = static_cast<std::uint8_t>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < length; ++i) {
        if (pos >= text.size() || (static_cast<std::uint8_t>(text[pos]) & 0xC0) != 0x80) {
            // The broken sequence ends here; what follows is read afresh.
            return kReplacement;
        }
        c = (c << 6) | (static_cast<std::uint8_t>(text[pos++]) & 0x3F);
    }
    // Overlong forms could smuggle characters past checks that look at the encoded bytes.
    if (c < minimum || !isScalarValue(c)) {
        // C0 AF decodes to 0x2F, below the two-byte minimum 0x80, so it gives U+FFFD rather than
        // '/'. Leads F5–F7 give values above 0x10FFFF and fail the scalar check.
        return kReplacement;
    }
    return c;
}
} // namespace

std::string TextConversion::toUtf8(const std::wstring& text)
{
    std::string out;
    // One byte per character is only a lower bound; the string grows as multi-byte characters
    // need.
    out.reserve(text.size());
    for (const wchar_t c : text) {
        appendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

std::wstring TextConversion::toWide(const std::string& utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        out += static_cast<wchar_t>(decodeUtf8(utf8, pos));
    }
    return out;
}

std::string TextConversion::validUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decodeUtf8(text, pos);
        // NUL characters are dropped, not replaced; everything else, U+FFFD from bad input
        // included, is encoded again.
        if (c != 0) {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string TextConversion::escapeMarkup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
