// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefV8Value.h"

#include <cmath>
#include <limits>

#include <QStringList>

#include "engine/EngineScriptText.h"
#include "engine/EngineV8Context.h"

namespace
{

// True only for a finite number without fraction inside [low, high]. For example, 3.0 passes for
// the int32 range, while 3.5, NaN and 2147483648 fail.
bool isWhole(double value, double low, double high)
{
    return std::isfinite(value) && std::trunc(value) == value && value >= low && value <= high;
}

// Turns a property or function name into a quoted script string literal, so it can be pasted into
// the generated script text below.
QString key(const CefString& name)
{
    return EngineScriptText::stringLiteral(QString::fromStdWString(name));
}

} // namespace

CefV8Value::CefV8Value(Kind kind)
    : m_kind(kind)
{
}

// A value that refers to a page object asks its context to release the object's id. Plain values
// hold no context and release nothing.
CefV8Value::~CefV8Value()
{
    if (m_context) {
        m_context->release(m_objectId);
    }
}

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined()
{
    return new CefV8Value(Kind::Undefined);
}

CefRefPtr<CefV8Value> CefV8Value::CreateNull()
{
    return new CefV8Value(Kind::Null);
}

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value)
{
    CefRefPtr<CefV8Value> result = new CefV8Value(Kind::Bool);
    result->m_bool = value;
    return result;
}

// Ints and unsigned ints are stored as doubles of Kind::Number. IsInt and IsUInt later work the
// type out again from the number itself, so CreateUInt(5) also answers true to IsInt.
CefRefPtr<CefV8Value> CefV8Value::CreateInt(std::int32_t value)
{
    return CreateDouble(value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateUInt(std::uint32_t value)
{
    return CreateDouble(value);
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value)
{
    CefRefPtr<CefV8Value> result = new CefV8Value(Kind::Number);
    result->m_number = value;
    return result;
}

CefRefPtr<CefV8Value> CefV8Value::CreateDate(const CefTime& date)
{
    CefRefPtr<CefV8Value> result = new CefV8Value(Kind::Date);
    // Dates are kept as whole milliseconds since 1970, so 1.5 seconds is stored as 1500.
    result->m_number = std::round(date.GetDoubleT() * 1000.0);
    return result;
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value)
{
    CefRefPtr<CefV8Value> result = new CefV8Value(Kind::String);
    result->m_string = value;
    return result;
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor> accessor)
{
    // Page objects are made by running script in the current context, and without a current
    // context nothing can be made.
    EngineV8Context* context = EngineV8Context::current();
    if (!context) {
        return nullptr;
    }
    // 0 is passed when there is no accessor. Otherwise the accessor is registered with the
    // context, and T.object gets its id.
    const int accessorId = accessor ? context->addAccessor(std::move(accessor)) : 0;
    return context->run(QStringLiteral("T.object(%1)").arg(accessorId));
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length)
{
    EngineV8Context* context = EngineV8Context::current();
    // A negative length or a missing context gives null. Otherwise the page's Array constructor
    // makes an array with that many empty slots.
    return context && length >= 0 ? context->run(QStringLiteral("new Array(%1)").arg(length)) : nullptr;
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler)
{
    EngineV8Context* context = EngineV8Context::current();
    if (!context || !handler) {
        return nullptr;
    }
    // The handler is registered with the context, and the generated function refers to it by its
    // id; the name goes in as a quoted literal.
    const int handlerId = context->addHandler(std::move(handler));
    return context->run(QStringLiteral("T.fn(%1, %2)").arg(handlerId).arg(key(name)));
}

bool CefV8Value::IsValid() const
{
    // Plain values hold no context and always answer true. Page objects are valid only while their
    // context is.
    return !m_context || m_context->IsValid();
}

bool CefV8Value::IsUndefined() const
{
    return m_kind == Kind::Undefined;
}

bool CefV8Value::IsNull() const
{
    return m_kind == Kind::Null;
}

bool CefV8Value::IsBool() const
{
    return m_kind == Kind::Bool;
}

bool CefV8Value::IsInt() const
{
    return m_kind == Kind::Number
        && isWhole(m_number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

bool CefV8Value::IsUInt() const
{
    return m_kind == Kind::Number && isWhole(m_number, 0, std::numeric_limits<std::uint32_t>::max());
}

bool CefV8Value::IsDouble() const
{
    return m_kind == Kind::Number;
}

bool CefV8Value::IsDate() const
{
    return m_kind == Kind::Date;
}

bool CefV8Value::IsString() const
{
    return m_kind == Kind::String;
}

bool CefV8Value::IsObject() const
{
    // Dates count as objects here, so the property methods below accept them, while IsArray and
    // IsFunction stay false for them.
    return m_kind == Kind::Object || m_kind == Kind::Date;
}

bool CefV8Value::IsArray() const
{
    return m_kind == Kind::Object && m_array;
}

bool CefV8Value::IsFunction() const
{
    return m_kind == Kind::Object && m_function;
}

// Plain values compare by kind and content. Page objects match only when both belong to the same
// context and the page's strict equality finds them to be the same object.
bool CefV8Value::IsSame(CefRefPtr<CefV8Value> that) const
{
    if (!that || that->m_kind != m_kind) {
        return false;
    }
    switch (m_kind) {
    case Kind::Undefined:
    case Kind::Null:
        return true;
    case Kind::Bool:
        return m_bool == that->m_bool;
    case Kind::Number:
        // Compared with ==, so NaN is never the same as NaN, and 0 matches -0.
        return m_number == that->m_number;
    case Kind::String:
        return m_string == that->m_string;
    case Kind::Date:
    case Kind::Object:
        break;
    }
    // Objects of different contexts cannot be compared in one script, so they count as different.
    if (!m_context || m_context != that->m_context) {
        return false;
    }
    const CefRefPtr<CefV8Value> same = m_context->run(
        QStringLiteral("%1 === %2")
            .arg(EngineV8Context::objectSource(m_objectId), EngineV8Context::objectSource(that->m_objectId)));
    // When run gives no value, the answer is false.
    return same && same->GetBoolValue();
}

bool CefV8Value::GetBoolValue() const
{
    // A value that is not a bool gives false instead of being converted.
    return m_kind == Kind::Bool && m_bool;
}

std::int32_t CefV8Value::GetIntValue() const
{
    // Numbers with a fraction or out of range give 0, so 3.5 and 3e10 both read as 0.
    return IsInt() ? static_cast<std::int32_t>(m_number) : 0;
}

std::uint32_t CefV8Value::GetUIntValue() const
{
    return IsUInt() ? static_cast<std::uint32_t>(m_number) : 0;
}

double CefV8Value::GetDoubleValue() const
{
    return m_kind == Kind::Number ? m_number : 0;
}

CefTime CefV8Value::GetDateValue() const
{
    CefTime time;
    if (m_kind == Kind::Date) {
        // The stored milliseconds are divided back into seconds. A value that is not a date gives
        // the default CefTime, which is 1970-01-01 00:00 UTC.
        time.SetDoubleT(m_number / 1000.0);
    }
    return time;
}

CefString CefV8Value::GetStringValue() const
{
    return m_kind == Kind::String ? m_string : CefString();
}

bool CefV8Value::HasException() const
{
    return m_exception != nullptr;
}

CefRefPtr<CefV8Exception> CefV8Value::GetException() const
{
    return m_exception;
}

// This always succeeds. The next call that runs script with &m_exception may set the exception
// again.
bool CefV8Value::ClearException()
{
    m_exception = nullptr;
    return true;
}

bool CefV8Value::HasValue(const CefString& name)
{
    if (!IsObject() || !m_context) {
        return false;
    }
    // Uses the page's in operator, so properties inherited through the prototype chain also count
    // as present.
    const CefRefPtr<CefV8Value> has
        = m_context->run(QStringLiteral("%1 in %2").arg(key(name), EngineV8Context::objectSource(m_objectId)));
    return has && has->GetBoolValue();
}

CefRefPtr<CefV8Value> CefV8Value::GetValue(const CefString& name)
{
    if (!IsObject() || !m_context) {
        return nullptr;
    }
    // Passing &m_exception records a throw during the read on this value, where HasException and
    // GetException find it.
    return m_context->run(
        QStringLiteral("%1[%2]").arg(EngineV8Context::objectSource(m_objectId), key(name)), &m_exception);
}

CefRefPtr<CefV8Value> CefV8Value::GetValue(int index)
{
    if (!IsObject() || !m_context || index < 0) {
        return nullptr;
    }
    return m_context->run(
        QStringLiteral("%1[%2]").arg(EngineV8Context::objectSource(m_objectId)).arg(index), &m_exception);
}

bool CefV8Value::SetValue(const CefString& name, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t attribute)
{
    if (!IsObject() || !m_context) {
        return false;
    }
    // The value must first become script source. An empty source means it cannot be written out,
    // and nothing is set.
    const QString source = m_context->literal(value);
    if (source.isEmpty()) {
        return false;
    }
    const QString object = EngineV8Context::objectSource(m_objectId);
    QString expression;
    // With no attributes a plain assignment does the job, and the comma expression yields true
    // once it has run. Otherwise T.define gets each flag as the word true or false, so
    // READONLY|DONTDELETE gives true, false, true.
    if (attribute == V8_PROPERTY_ATTRIBUTE_NONE) {
        expression = QStringLiteral("(%1[%2] = %3, true)").arg(object, key(name), source);
    } else {
        expression = QStringLiteral("T.define(%1, %2, %3, %4, %5, %6)")
                         .arg(object, key(name), source,
                             QLatin1String((attribute & V8_PROPERTY_ATTRIBUTE_READONLY) ? "true" : "false"),
                             QLatin1String((attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM) ? "true" : "false"),
                             QLatin1String((attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE) ? "true" : "false"));
    }
    const CefRefPtr<CefV8Value> done = m_context->run(expression, &m_exception);
    return done && done->GetBoolValue();
}

// The access settings and attributes are not used. T.accessor is only asked to turn the key into
// an accessor property.
bool CefV8Value::SetValue(
    const CefString& name, cef_v8_accesscontrol_t /*settings*/, cef_v8_propertyattribute_t /*attribute*/)
{
    if (!IsObject() || !m_context) {
        return false;
    }
    const CefRefPtr<CefV8Value> done = m_context->run(
        QStringLiteral("T.accessor(%1, %2)").arg(EngineV8Context::objectSource(m_objectId), key(name)), &m_exception);
    return done && done->GetBoolValue();
}

bool CefV8Value::SetValue(int index, CefRefPtr<CefV8Value> value)
{
    if (!IsObject() || !m_context || index < 0) {
        return false;
    }
    const QString source = m_context->literal(value);
    if (source.isEmpty()) {
        return false;
    }
    const CefRefPtr<CefV8Value> done = m_context->run(
        QStringLiteral("(%1[%2] = %3, true)").arg(EngineV8Context::objectSource(m_objectId)).arg(index).arg(source),
        &m_exception);
    return done && done->GetBoolValue();
}

int CefV8Value::GetArrayLength()
{
    if (!IsArray() || !m_context) {
        return 0;
    }
    const CefRefPtr<CefV8Value> length
        = m_context->run(QStringLiteral("%1.length").arg(EngineV8Context::objectSource(m_objectId)));
    // A length beyond the int32 range reads as 0 through GetIntValue.
    return length ? length->GetIntValue() : 0;
}

CefString CefV8Value::GetFunctionName()
{
    if (!IsFunction() || !m_context) {
        return CefString();
    }
    const CefRefPtr<CefV8Value> name
        = m_context->run(QStringLiteral("%1.name").arg(EngineV8Context::objectSource(m_objectId)));
    return name ? name->GetStringValue() : CefString();
}

CefRefPtr<CefV8Value> CefV8Value::ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments)
{
    // Passes the function's own context, so the check in ExecuteFunctionWithContext fails only
    // when the value has no context.
    return ExecuteFunctionWithContext(m_context, std::move(object), arguments);
}

CefRefPtr<CefV8Value> CefV8Value::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments)
{
    // Clears the last exception first, so an earlier one is not reported for this call.
    m_exception = nullptr;
    // The function must be called in the context it belongs to. A null or different context gives
    // null.
    if (!IsFunction() || !context || context.get() != static_cast<CefV8Context*>(m_context.get())) {
        return nullptr;
    }
    // Without an object, the call gets undefined as its this. Each argument must also turn into
    // source, and one that cannot stops the whole call.
    const QString self = object ? m_context->literal(object) : QStringLiteral("undefined");
    if (self.isEmpty()) {
        return nullptr;
    }
    QStringList values;
    for (const CefRefPtr<CefV8Value>& argument : arguments) {
        values << m_context->literal(argument);
        if (values.last().isEmpty()) {
            return nullptr;
        }
    }
    // T.call gets the function, its this, and the arguments as an array literal; for two arguments
    // a and b this is "[a, b]", where a and b are their source text.
    return m_context->run(QStringLiteral("T.call(%1, %2, [%3])")
                              .arg(EngineV8Context::objectSource(m_objectId), self, values.join(QStringLiteral(", "))),
        &m_exception);
}
