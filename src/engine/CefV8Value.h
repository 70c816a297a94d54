// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <vector>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTime.h"
#include "engine/CefTypes.h"
#include "engine/CefV8Accessor.h"
#include "engine/CefV8Exception.h"
#include "engine/CefV8Handler.h"

class CefV8Context;
class EngineV8Context;

/** Property attributes of CefV8Value::SetValue. */
enum cef_v8_propertyattribute_t
{
    V8_PROPERTY_ATTRIBUTE_NONE = 0,
    V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
    V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
    V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
};

/** Access control of accessor properties. */
enum cef_v8_accesscontrol_t
{
    V8_ACCESS_CONTROL_DEFAULT = 0,
};

/**
 * A page value: a plain value held here, or a page object (object, array, function) held by the
 * page's context. Objects, arrays and functions are made inside an entered context and are used
 * on the renderer thread while their context lives.
 */
class CEF_EXPORT CefV8Value : public virtual CefBase
{
public:
    using CefV8ValueList = std::vector<CefRefPtr<CefV8Value>>;

    ~CefV8Value() override;

    static CefRefPtr<CefV8Value> CreateUndefined();
    static CefRefPtr<CefV8Value> CreateNull();
    static CefRefPtr<CefV8Value> CreateBool(bool value);
    static CefRefPtr<CefV8Value> CreateInt(std::int32_t value);
    static CefRefPtr<CefV8Value> CreateUInt(std::uint32_t value);
    static CefRefPtr<CefV8Value> CreateDouble(double value);
    static CefRefPtr<CefV8Value> CreateDate(const CefTime& date);
    static CefRefPtr<CefV8Value> CreateString(const CefString& value);
    /** Null outside a context. Accessor properties of the object go to accessor. */
    static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor);
    static CefRefPtr<CefV8Value> CreateArray(int length);
    static CefRefPtr<CefV8Value> CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

    bool IsValid() const;
    bool IsUndefined() const;
    bool IsNull() const;
    bool IsBool() const;
    /** A number without fraction in the signed 32-bit range. */
    bool IsInt() const;
    /** A number without fraction in the unsigned 32-bit range. */
    bool IsUInt() const;
    /** Every number. */
    bool IsDouble() const;
    bool IsDate() const;
    bool IsString() const;
    /** Objects, arrays, functions and dates. */
    bool IsObject() const;
    bool IsArray() const;
    bool IsFunction() const;
    bool IsSame(CefRefPtr<CefV8Value> that) const;

    bool GetBoolValue() const;
    std::int32_t GetIntValue() const;
    std::uint32_t GetUIntValue() const;
    double GetDoubleValue() const;
    CefTime GetDateValue() const;
    CefString GetStringValue() const;

    bool HasException() const;
    CefRefPtr<CefV8Exception> GetException() const;
    bool ClearException();

    bool HasValue(const CefString& key);
    /** The property's value; null when this is no object or reading it threw. */
    CefRefPtr<CefV8Value> GetValue(const CefString& key);
    CefRefPtr<CefV8Value> GetValue(int index);
    bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t attribute);
    /** Makes key an accessor property served by the object's accessor. */
    bool SetValue(const CefString& key, cef_v8_accesscontrol_t settings, cef_v8_propertyattribute_t attribute);
    bool SetValue(int index, CefRefPtr<CefV8Value> value);
    int GetArrayLength();
    CefString GetFunctionName();

    /** Calls the function with this object (the global object when null); null when it threw. */
    CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments);
    CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
        CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments);

private:
    friend class EngineV8Context;

    enum class Kind
    {
        Undefined,
        Null,
        Bool,
        Number,
        String,
        Date,
        Object,
    };

    explicit CefV8Value(Kind kind);

    Kind m_kind;
    bool m_bool = false;
    /** Numbers, and dates in milliseconds since 1970. */
    double m_number = 0;
    CefString m_string;
    CefRefPtr<EngineV8Context> m_context;
    int m_objectId = 0;
    bool m_array = false;
    bool m_function = false;
    CefRefPtr<CefV8Exception> m_exception;
};
