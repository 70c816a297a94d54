// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <utility>

#include "webcontrol/IUnknown.h"

/**
 * Reference counting and QueryInterface for a COM class implementing Interfaces, made with one
 * reference by create(). The class answers interfaceFor(riid), IID_IUnknown included, with its
 * interface pointer as IUnknown, or null.
 * An object made inside an outer object (aggregation) forwards its IUnknown to the outer one and
 * hands its own, non-delegating IUnknown to the outer object; COM objects live on one thread.
 */
template <typename Derived, typename... Interfaces>
class ComObject : public Interfaces...
{
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (m_outer) {
            return m_outer->QueryInterface(riid, object);
        }
        return m_inner.QueryInterface(riid, object);
    }

    ULONG AddRef() override
    {
        return m_outer ? m_outer->AddRef() : m_inner.AddRef();
    }

    ULONG Release() override
    {
        return m_outer ? m_outer->Release() : m_inner.Release();
    }

    /** The object's own IUnknown: for an aggregated object, the one its outer object keeps. */
    IUnknown* innerUnknown()
    {
        return &m_inner;
    }

    /** A new object with one reference on its own IUnknown; outer may be null. */
    template <typename... Args>
    static Derived* create(IUnknown* outer, Args&&... args)
    {
        auto* object = new Derived(std::forward<Args>(args)...);
        object->m_outer = outer;
        return object;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    class Inner : public IUnknown
    {
    public:
        explicit Inner(ComObject* owner)
            : m_owner(owner)
        {
        }
        virtual ~Inner() = default;
        HRESULT QueryInterface(REFIID riid, void** object) override
        {
            if (!object) {
                return E_POINTER;
            }
            *object = nullptr;
            // The object's identity is the inner IUnknown when aggregated, else its first interface.
            IUnknown* found = riid == IID_IUnknown && m_owner->m_outer
                ? static_cast<IUnknown*>(this)
                : static_cast<Derived*>(m_owner)->interfaceFor(riid);
            *object = found;
            if (!*object) {
                return E_NOINTERFACE;
            }
            found->AddRef();
            return S_OK;
        }
        ULONG AddRef() override
        {
            return ++m_references;
        }
        ULONG Release() override
        {
            const ULONG left = --m_references;
            if (left == 0) {
                delete m_owner;
            }
            return left;
        }

    private:
        ComObject* m_owner;
        ULONG m_references = 1;
    };

    Inner m_inner {this};
    IUnknown* m_outer = nullptr;
};
