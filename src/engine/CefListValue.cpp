// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefListValue.h"

namespace
{

// Far beyond any real argument list; keeps a bad index from allocating the machine away.
constexpr std::size_t kMaxListSize = 1u << 20;

} // namespace

CefRefPtr<CefListValue> CefListValue::Create()
{
    return new CefListValue();
}

CefListValue::CefListValue() = default;

bool CefListValue::SetSize(std::size_t size)
{
    // Sizes up to kMaxListSize (1 << 20 = 1048576) are accepted. Shrinking drops the tail. Growing
    // fills the new entries with a default-constructed Entry, which is Invalid, so GetType reports
    // VTYPE_INVALID for them until they are set.
    if (size > kMaxListSize) {
        return false;
    }
    m_entries.resize(size);
    return true;
}

std::size_t CefListValue::GetSize() const
{
    return m_entries.size();
}

bool CefListValue::Clear()
{
    m_entries.clear();
    return true;
}

cef_value_type_t CefListValue::GetType(std::size_t index) const
{
    if (index >= m_entries.size()) {
        return VTYPE_INVALID;
    }
    // The cases follow the order of the Entry alternatives, so reordering the variant breaks this
    // mapping. Index 0 (Invalid) falls to the default case.
    switch (m_entries[index].index()) {
    case 1:
        return VTYPE_NULL;
    case 2:
        return VTYPE_BOOL;
    case 3:
        return VTYPE_INT;
    case 4:
        return VTYPE_DOUBLE;
    case 5:
        return VTYPE_STRING;
    case 6:
        return VTYPE_LIST;
    default:
        return VTYPE_INVALID;
    }
}

bool CefListValue::GetBool(std::size_t index) const
{
    const bool* value = valueAt<bool>(index);
    // A null pointer from valueAt, for an index out of range or another stored type, gives false
    // rather than an error.
    return value && *value;
}

int CefListValue::GetInt(std::size_t index) const
{
    const int* value = valueAt<int>(index);
    return value ? *value : 0;
}

double CefListValue::GetDouble(std::size_t index) const
{
    const double* value = valueAt<double>(index);
    return value ? *value : 0.0;
}

CefString CefListValue::GetString(std::size_t index) const
{
    const CefString* value = valueAt<CefString>(index);
    return value ? *value : CefString();
}

CefRefPtr<CefListValue> CefListValue::GetList(std::size_t index) const
{
    const CefRefPtr<CefListValue>* value = valueAt<CefRefPtr<CefListValue>>(index);
    return value ? *value : nullptr;
}

bool CefListValue::SetNull(std::size_t index)
{
    return set(index, Null());
}

bool CefListValue::SetBool(std::size_t index, bool value)
{
    return set(index, value);
}

bool CefListValue::SetInt(std::size_t index, int value)
{
    return set(index, value);
}

bool CefListValue::SetDouble(std::size_t index, double value)
{
    return set(index, value);
}

bool CefListValue::SetString(std::size_t index, const CefString& value)
{
    return set(index, value);
}

bool CefListValue::SetList(std::size_t index, CefRefPtr<CefListValue> value)
{
    // A list inside itself would never be freed and would make Copy recurse for ever.
    if (!value || value.get() == this) {
        return false;
    }
    // The list is stored by reference, not copied, so later changes to value show through GetList.
    return set(index, std::move(value));
}

CefRefPtr<CefListValue> CefListValue::Copy() const
{
    CefRefPtr<CefListValue> copy = Create();
    // The vector copy only adds references to nested lists, so each one is then replaced by its
    // own Copy, recursing to every depth. For example, a list holding [1, [2]] yields a new outer
    // list and a new inner list.
    copy->m_entries = m_entries;
    for (Entry& entry : copy->m_entries) {
        if (auto* list = std::get_if<CefRefPtr<CefListValue>>(&entry)) {
            *list = (*list)->Copy();
        }
    }
    return copy;
}

bool CefListValue::set(std::size_t index, Entry entry)
{
    // Index kMaxListSize - 1 is the highest allowed, so growth never passes the SetSize limit. For
    // example, set(5, ...) on an empty list grows it to 6, and entries 0 to 4 are Invalid.
    if (index >= kMaxListSize) {
        return false;
    }
    if (index >= m_entries.size()) {
        m_entries.resize(index + 1);
    }
    m_entries[index] = std::move(entry);
    return true;
}
