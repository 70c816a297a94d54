// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPointer>

#include "webcontrol/ComObject.h"
#include "webcontrol/DispatchWithoutTypes.h"
#include "webcontrol/HtmlDocument.h"

class QWebFrame;

/** The document a frame shows, as the control hands it out: its address, title and script object. GUI thread. */
class HtmlDocumentObject final : public ComObject<HtmlDocumentObject, DispatchWithoutTypes<IHTMLDocument2>>
{
public:
    explicit HtmlDocumentObject(QWebFrame* frame);

    IUnknown* interfaceFor(REFIID riid);

    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;
    HRESULT get_Script(IDispatch** script) override;
    HRESULT get_URL(BSTR* url) override;
    HRESULT get_title(BSTR* title) override;

private:
    QPointer<QWebFrame> m_frame;
};
