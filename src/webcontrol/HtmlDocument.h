// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/IDispatch.h"

constexpr IID IID_IHTMLDocument = {0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};
constexpr IID IID_IHTMLDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};

/** A document shown by a browser. */
struct IHTMLDocument : IDispatch
{
    /** The page's global script object (its window) as IDispatch. */
    virtual HRESULT get_Script(IDispatch** script) = 0;

protected:
    ~IHTMLDocument() = default;
};

/** An HTML document: its address and title. */
struct IHTMLDocument2 : IHTMLDocument
{
    virtual HRESULT get_URL(BSTR* url) = 0;
    virtual HRESULT get_title(BSTR* title) = 0;

protected:
    ~IHTMLDocument2() = default;
};
