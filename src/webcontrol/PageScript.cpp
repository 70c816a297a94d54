// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/PageScript.h"

#include <cmath>
#include <limits>

#include <QWebFrame>

#include "webcontrol/ScriptObject.h"

namespace
{
// Non-enumerable, so that the page's own scripts do not meet it when they walk the window.
const char kTableScript[] = R"((function () {
    if (!Object.prototype.hasOwnProperty.call(window, '__webcontrol')) {
        Object.defineProperty(window, '__webcontrol', { value: {
            gen: Math.random() + 1, next: 1, objs: {},
            get: function (i, g) {
                if (g !== this.gen || (i !== 0 && !(i in this.objs))) throw new Error('The object is gone');
                return i === 0 ? window : this.objs[i];
            },
            d: function (v) {
                var t = typeof v;
                if (v === undefined) return ['u'];
                if (v === null) return ['n'];
                if (t === 'boolean') return ['b', v];
                if (t === 'number') return ['d', v];
                if (t === 'string') return ['s', v];
                var i = this.next++;
                this.objs[i] = v;
                return ['o', i, this.gen];
            }
        } });
    }
    return window.__webcontrol.gen;
})())";

QString numberLiteral(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return QString::number(value, 'g', std::numeric_limits<double>::max_digits10);
}

// The length is passed rather than found by a terminator, so the BSTR holds exactly the text's
// UTF-16 units, embedded nulls included.
BSTR bstrOf(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}
} // namespace

// The table script creates the table only when the window lacks one, so repeated calls on one
// document return the same generation. The generation is Math.random() + 1, at least 1, so the 0
// given for a null frame matches no table.
double PageScript::tableOf(QWebFrame* frame)
{
    return frame ? frame->evaluateJavaScript(QString::fromLatin1(kTableScript)).toDouble() : 0;
}

bool PageScript::literalOf(const VARIANT& value, QWebFrame* frame, double generation, QString& literal)
{
    // A by-reference variant is followed to its target, level by level; a null target has no
    // literal.
    if (value.vt == (VT_BYREF | VT_VARIANT)) {
        return value.pvarVal && literalOf(*value.pvarVal, frame, generation, literal);
    }
    switch (value.vt) {
    case VT_EMPTY:
        literal = QStringLiteral("undefined");
        return true;
    case VT_NULL:
        literal = QStringLiteral("null");
        return true;
    case VT_BOOL:
        literal = value.boolVal ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    case VT_I1:
        literal = QString::number(value.cVal);
        return true;
    case VT_I2:
        literal = QString::number(value.iVal);
        return true;
    case VT_I4:
    case VT_INT:
        literal = QString::number(value.lVal);
        return true;
    case VT_UI1:
        literal = QString::number(value.bVal);
        return true;
    case VT_UI2:
        literal = QString::number(value.uiVal);
        return true;
    case VT_UI4:
    case VT_UINT:
        literal = QString::number(value.ulVal);
        return true;
    // The float widens to double first, so 0.1f prints with its exact digits as
    // 0.10000000149011612.
    case VT_R4:
        literal = numberLiteral(double(value.fltVal));
        return true;
    case VT_R8:
        literal = numberLiteral(value.dblVal);
        return true;
    case VT_BSTR:
        literal = stringLiteral(QString::fromUtf16(value.bstrVal, int(SysStringLen(value.bstrVal))));
        return true;
    case VT_DISPATCH: {
        // Only objects of this very document can go back into it.
        int id = 0;
        if (!value.pdispVal) {
            literal = QStringLiteral("null");
            return true;
        }
        // refersTo gives the table id only for an object of this frame's document of this
        // generation; any other object has no literal.
        if (!ScriptObject::refersTo(value.pdispVal, frame, generation, id)) {
            return false;
        }
        // The generation is printed with full digits so it compares equal to the table's gen; once
        // the page has loaded a new document, W.get throws 'The object is gone' instead of
        // reaching another object. Id 0 stands for the window itself.
        literal = QStringLiteral("W.get(%1, %2)").arg(id).arg(numberLiteral(generation));
        return true;
    }
    default:
        return false;
    }
}

QString PageScript::stringLiteral(const QString& text)
{
    QString literal = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit == '"' || unit == '\\') {
            literal += QLatin1Char('\\');
            literal += c;
        } else if (unit < 0x20 || unit == 0x2028 || unit == 0x2029 || (unit >= 0xD800 && unit <= 0xDFFF)) {
            literal += QStringLiteral("\\u%1").arg(unit, 4, 16, QLatin1Char('0'));
        } else {
            literal += c;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

// Any thrown value becomes ['x', text]; a body that uses W needs the table that tableOf makes.
HRESULT PageScript::run(QWebFrame* frame, const QString& body, QVariantList& descriptor, EXCEPINFO* exception)
{
    if (!frame) {
        return E_UNEXPECTED;
    }
    const QString script = QStringLiteral(
        "(function () { var W = window.__webcontrol; try { %1 } catch (e) { return ['x', String(e)]; } })()")
                               .arg(body);
    // A result that is not an array, such as undefined from a body that returns nothing, gives an
    // empty list and E_UNEXPECTED.
    descriptor = frame->evaluateJavaScript(script).toList();
    if (descriptor.isEmpty()) {
        return E_UNEXPECTED;
    }
    if (descriptor.first().toString() == QLatin1String("x")) {
        if (exception) {
            *exception = EXCEPINFO {};
            exception->bstrDescription = bstrOf(descriptor.value(1).toString());
            exception->scode = DISP_E_EXCEPTION;
        }
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}

// A null value means the caller wants no result, so nothing is converted.
HRESULT PageScript::variantOf(const QVariantList& descriptor, QWebFrame* frame, VARIANT* value)
{
    if (!value) {
        return S_OK;
    }
    VariantInit(value);
    // Kind 'u' and any unknown kind leave the value VT_EMPTY from VariantInit.
    const QString kind = descriptor.value(0).toString();
    if (kind == QLatin1String("n")) {
        value->vt = VT_NULL;
    } else if (kind == QLatin1String("b")) {
        value->vt = VT_BOOL;
        value->boolVal = descriptor.value(1).toBool() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (kind == QLatin1String("d")) {
        // Whole numbers in 32 bits are integers to the caller, as the script engines hand them over.
        const double number = descriptor.value(1).toDouble();
        // Example: 3 becomes VT_I4 3; 2.5, 2147483648 and -0 stay VT_R8, the last to keep its
        // sign. NaN fails the floor test and the infinities fail the range test, so both stay
        // doubles.
        if (std::floor(number) == number && number >= std::numeric_limits<LONG>::min()
            && number <= std::numeric_limits<LONG>::max() && !(number == 0 && std::signbit(number))) {
            value->vt = VT_I4;
            value->lVal = LONG(number);
        } else {
            value->vt = VT_R8;
            value->dblVal = number;
        }
    } else if (kind == QLatin1String("s")) {
        value->vt = VT_BSTR;
        value->bstrVal = bstrOf(descriptor.value(1).toString());
        // On allocation failure the value is reset to VT_EMPTY, so no VT_BSTR with a null string
        // is handed back.
        if (!value->bstrVal) {
            value->vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
    } else if (kind == QLatin1String("o")) {
        value->vt = VT_DISPATCH;
        value->pdispVal
            = ScriptObject::create(nullptr, frame, descriptor.value(1).toInt(), descriptor.value(2).toDouble());
    }
    return S_OK;
}
