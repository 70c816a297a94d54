// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <utility>

/** Smart pointer that keeps one reference of an engine object (anything derived from CefBase). */
template <typename T>
class CefRefPtr
{
public:
    CefRefPtr() = default;
    CefRefPtr(std::nullptr_t)
    {
    }
    // Taking a raw pointer adds a reference, which this pointer gives back in its destructor.
    CefRefPtr(T* object)
        : m_object(object)
    {
        if (m_object) {
            m_object->AddRef();
        }
    }
    CefRefPtr(const CefRefPtr& other)
        : CefRefPtr(other.m_object)
    {
    }
    // Compiles only where U* converts to T*, such as from a derived engine type to its base.
    template <typename U>
    CefRefPtr(const CefRefPtr<U>& other)
        : CefRefPtr(other.get())
    {
    }
    // A move takes over the reference without AddRef or Release and leaves the source null.
    CefRefPtr(CefRefPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ~CefRefPtr()
    {
        if (m_object) {
            m_object->Release();
        }
    }
    // The parameter already holds its own reference, by copy or move. After the swap, its
    // destructor releases the old object. Self-assignment therefore adds a reference before the
    // release.
    CefRefPtr& operator=(CefRefPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const
    {
        return m_object;
    }
    T* operator->() const
    {
        return m_object;
    }
    T& operator*() const
    {
        return *m_object;
    }
    explicit operator bool() const
    {
        return m_object != nullptr;
    }
    // Compares object identity, not content.
    bool operator==(const CefRefPtr& other) const
    {
        return m_object == other.m_object;
    }
    bool operator!=(const CefRefPtr& other) const
    {
        return m_object != other.m_object;
    }

private:
    T* m_object = nullptr;
};
