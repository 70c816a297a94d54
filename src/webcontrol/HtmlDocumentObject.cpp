// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/HtmlDocumentObject.h"

#include <QWebFrame>

#include "webcontrol/PageScript.h"
#include "webcontrol/ScriptObject.h"

namespace
{
// Copies the UTF-16 units with an explicit length, so zeros inside survive; empty text gives a
// zero-length BSTR, and only a failed allocation gives null and E_OUTOFMEMORY.
HRESULT textOut(const QString& text, BSTR* out)
{
    if (!out) {
        return E_POINTER;
    }
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}
} // namespace

HtmlDocumentObject::HtmlDocumentObject(QWebFrame* frame)
    : m_frame(frame)
{
}

// All four ids yield the same IHTMLDocument2 pointer, whose interface derives from the other
// three, so one vtable answers each of them.
IUnknown* HtmlDocumentObject::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument || riid == IID_IHTMLDocument2) {
        return static_cast<IHTMLDocument2*>(this);
    }
    return nullptr;
}

HRESULT HtmlDocumentObject::GetIDsOfNames(
    REFIID /*riid*/, OLECHAR** /*names*/, UINT /*count*/, LCID /*locale*/, DISPID* /*ids*/)
{
    // Without type information or names, callers reach the members only through the vtable.
    return E_NOTIMPL;
}

HRESULT HtmlDocumentObject::Invoke(DISPID /*member*/, REFIID /*riid*/, LCID /*locale*/, WORD /*flags*/,
    DISPPARAMS* /*params*/, VARIANT* /*result*/, EXCEPINFO* /*exception*/, UINT* /*argumentError*/)
{
    return E_NOTIMPL;
}

HRESULT HtmlDocumentObject::get_Script(IDispatch** script)
{
    if (!script) {
        return E_POINTER;
    }
    *script = nullptr;
    // m_frame turns null once the frame is destroyed, so this and the text getters fail or give
    // empty texts.
    if (!m_frame) {
        return E_UNEXPECTED;
    }
    // A generation of 0 is taken as the frame having no script table.
    const double generation = PageScript::tableOf(m_frame);
    if (generation == 0) {
        return E_UNEXPECTED;
    }
    *script = ScriptObject::create(nullptr, m_frame.data(), 0, generation);
    return S_OK;
}

HRESULT HtmlDocumentObject::get_URL(BSTR* url)
{
    // FullyEncoded hands out the percent-encoded address; without a frame the result is an empty
    // BSTR with S_OK.
    return textOut(m_frame ? m_frame->url().toString(QUrl::FullyEncoded) : QString(), url);
}

HRESULT HtmlDocumentObject::get_title(BSTR* title)
{
    return textOut(m_frame ? m_frame->title() : QString(), title);
}
