// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <variant>
#include <vector>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/**
 * An ordered list of plain values (null, bool, int, double, string or a nested list), the
 * argument list of a process message. Setting an entry past the end grows the list with
 * invalid entries.
 */
class CEF_EXPORT CefListValue : public virtual CefBase
{
public:
    static CefRefPtr<CefListValue> Create();

    bool SetSize(std::size_t size);
    std::size_t GetSize() const;
    bool Clear();
    cef_value_type_t GetType(std::size_t index) const;

    /** The stored value, or the type's zero when the entry holds another type. */
    bool GetBool(std::size_t index) const;
    int GetInt(std::size_t index) const;
    double GetDouble(std::size_t index) const;
    CefString GetString(std::size_t index) const;
    CefRefPtr<CefListValue> GetList(std::size_t index) const;

    bool SetNull(std::size_t index);
    bool SetBool(std::size_t index, bool value);
    bool SetInt(std::size_t index, int value);
    bool SetDouble(std::size_t index, double value);
    bool SetString(std::size_t index, const CefString& value);
    /** Stores the list itself; a null list is refused. */
    bool SetList(std::size_t index, CefRefPtr<CefListValue> value);

    /** A deep copy. */
    CefRefPtr<CefListValue> Copy() const;

private:
    struct Invalid
    {
    };
    struct Null
    {
    };
    using Entry = std::variant<Invalid, Null, bool, int, double, CefString, CefRefPtr<CefListValue>>;

    CefListValue();
    bool set(std::size_t index, Entry entry);

    std::vector<Entry> m_entries;
};
