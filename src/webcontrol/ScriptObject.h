// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QPointer>

#include "webcontrol/ComObject.h"
#include "webcontrol/DispatchWithoutTypes.h"
#include "webcontrol/IDispatch.h"

class QWebFrame;

/**
 * A page object (the window of a document, or an object a call handed out) as IDispatch: member
 * names get ids, and calls, reads and writes run as script in the page. Once its document has gone
 * every call fails. GUI thread.
 */
class ScriptObject final : public ComObject<ScriptObject, DispatchWithoutTypes<IDispatch>>
{
public:
    ScriptObject(QWebFrame* frame, int id, double generation);
    ~ScriptObject() override;

    IUnknown* interfaceFor(REFIID riid);
    /** True with its id when dispatch is a page object of that frame's document of that generation. */
    static bool refersTo(IDispatch* dispatch, QWebFrame* frame, double generation, int& id);

    HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

private:
    QString objectSource() const;

    QPointer<QWebFrame> m_frame;
    int m_id;
    double m_generation;
    std::map<std::u16string, DISPID> m_idOfName;
    std::vector<std::u16string> m_names;
};
