// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/ScriptObject.h"

#include <limits>

#include <QWebFrame>

#include "webcontrol/PageScript.h"

namespace
{
// A private interface id under which a page object answers with itself, so it can be recognised.
constexpr IID kIidScriptObject = {0x7C1D4E2A, 0x5B3F, 0x4C61, {0x9A, 0x0E, 0x2F, 0x6D, 0x81, 0x44, 0xB3, 0x19}};
} // namespace

ScriptObject::ScriptObject(QWebFrame* frame, int id, double generation)
    : m_frame(frame)
    , m_id(id)
    , m_generation(generation)
{
}

ScriptObject::~ScriptObject()
{
    // The page keeps the object only for its callers; the last one is gone now.
    if (m_frame && m_id != 0) {
        // The page's entry is deleted only if the page table still has this object's generation,
        // so a newer document's table with the same id is left untouched. The generation is
        // printed with max_digits10 so the literal reads back as exactly the same double.
        m_frame->evaluateJavaScript(
            QStringLiteral("(function () { var W = window.__webcontrol; if (W && W.gen === %1) delete W.objs[%2]; })()")
                .arg(QString::number(m_generation, 'g', std::numeric_limits<double>::max_digits10))
                .arg(m_id));
    }
}

IUnknown* ScriptObject::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kIidScriptObject) {
        return static_cast<IDispatch*>(this);
    }
    return nullptr;
}

bool ScriptObject::refersTo(IDispatch* dispatch, QWebFrame* frame, double generation, int& id)
{
    void* found = nullptr;
    // QueryInterface under the private id succeeds only for a ScriptObject and adds a reference,
    // which is released once its fields are read.
    if (!dispatch || FAILED(dispatch->QueryInterface(kIidScriptObject, &found)) || !found) {
        return false;
    }
    // interfaceFor hands that id out as the IDispatch base, so the cast back goes through
    // IDispatch.
    auto* object = static_cast<ScriptObject*>(static_cast<IDispatch*>(found));
    const bool same = object->m_frame == frame && object->m_generation == generation;
    id = object->m_id;
    object->Release();
    return same;
}

HRESULT ScriptObject::GetIDsOfNames(REFIID /*riid*/, OLECHAR** names, UINT count, LCID /*locale*/, DISPID* ids)
{
    if (!names || !ids || count == 0) {
        return E_INVALIDARG;
    }
    // Only the first name is a member; any further names get DISPID_UNKNOWN and the call then
    // returns DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
    }
    const std::u16string name(names[0] ? names[0] : u"");
    QVariantList descriptor;
    const QString body = QStringLiteral("return W.d(%1 in %2);")
                             .arg(PageScript::stringLiteral(QString::fromStdU16String(name)), objectSource());
    // The name gets an id only when the page reports that the object has it, using the script's in
    // operator.
    if (FAILED(PageScript::run(m_frame, body, descriptor, nullptr)) || !descriptor.value(1).toBool()) {
        return DISP_E_UNKNOWNNAME;
    }
    // Ids are numbered from 1 in the order names were first found, with id - 1 indexing m_names.
    // For example, "a" gets 1, then "b" gets 2, and "a" asked again gets 1 again.
    const auto known = m_idOfName.find(name);
    if (known != m_idOfName.end()) {
        ids[0] = known->second;
    } else {
        m_names.push_back(name);
        ids[0] = DISPID(m_names.size());
        m_idOfName.emplace(name, ids[0]);
    }
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT ScriptObject::Invoke(DISPID member, REFIID /*riid*/, LCID /*locale*/, WORD flags, DISPPARAMS* params,
    VARIANT* result, EXCEPINFO* exception, UINT* /*argumentError*/)
{
    if (!m_frame) {
        return E_UNEXPECTED;
    }
    QString memberName;
    // DISPID_VALUE stands for the object itself, so memberName stays empty. Any other id must be
    // one that GetIDsOfNames handed out.
    if (member != DISPID_VALUE) {
        if (member < 1 || std::size_t(member) > m_names.size()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        memberName = PageScript::stringLiteral(QString::fromStdU16String(m_names[std::size_t(member - 1)]));
    }
    QStringList arguments;
    const UINT count = params ? params->cArgs : 0;
    for (UINT i = 0; i < count; ++i) {
        // The last argument comes first in the array.
        QString literal;
        // With cArgs 3, i = 0 reads rgvarg[2], so the script receives the arguments in call order.
        if (!PageScript::literalOf(params->rgvarg[count - 1 - i], m_frame, m_generation, literal)) {
            return DISP_E_TYPEMISMATCH;
        }
        arguments << literal;
    }
    const QString self = objectSource();
    QString body;
    if (flags & DISPATCH_METHOD) {
        const QString function = memberName.isEmpty() ? self : QStringLiteral("o[%1]").arg(memberName);
        const QString thisValue = memberName.isEmpty() ? QStringLiteral("undefined") : QStringLiteral("o");
        // A method call that is also a property get with no arguments returns the member's value
        // when it is not a function. Otherwise a non-function throws a TypeError.
        const bool readToo = (flags & DISPATCH_PROPERTYGET) && count == 0;
        body = QStringLiteral("var o = %1, f = %2; if (typeof f !== 'function') { if (%3) return W.d(f); "
                              "throw new TypeError('Not a function'); } return W.d(f.apply(%4, [%5]));")
                   .arg(self, function, readToo ? QStringLiteral("true") : QStringLiteral("false"), thisValue,
                       arguments.join(QLatin1Char(',')));
    } else if (flags & DISPATCH_PROPERTYGET) {
        if (memberName.isEmpty()) {
            body = QStringLiteral("return W.d(%1);").arg(self);
        } else {
            body = QStringLiteral("return W.d(%1[%2]);").arg(self, memberName);
        }
    } else if ((flags & DISPATCH_PROPERTYPUT) && !(flags & DISPATCH_PROPERTYPUTREF)) {
        // A put needs exactly one value and a named member; putting to the object itself is
        // refused.
        if (count != 1 || memberName.isEmpty()) {
            return DISP_E_BADPARAMCOUNT;
        }
        body = QStringLiteral("%1[%2] = %3; return ['u'];").arg(self, memberName, arguments.first());
    } else {
        return E_NOTIMPL;
    }
    QVariantList descriptor;
    const HRESULT status = PageScript::run(m_frame, body, descriptor, exception);
    if (FAILED(status)) {
        return status;
    }
    // The script answers with a descriptor list, which is turned into the caller's VARIANT.
    return PageScript::variantOf(descriptor, m_frame, result);
}

QString ScriptObject::objectSource() const
{
    // This is the script expression for this object, valid only while the page table has the same
    // id and generation; the generation is printed to full precision as in the destructor.
    return QStringLiteral("W.get(%1, %2)")
        .arg(m_id)
        .arg(QString::number(m_generation, 'g', std::numeric_limits<double>::max_digits10));
}
