// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesUlrMonWbaSchemeHandlerFactory.h"

#include <new>

#include "ieview/protocol/kesUrlMonWbaResourceHandler.h"
#include "wba/SchemeHandlerFactory.h"

kesUlrMonWbaSchemeHandlerFactory::kesUlrMonWbaSchemeHandlerFactory(std::shared_ptr<WBA::SchemeHandlerFactory> factory)
    : m_factory(std::move(factory))
{
}

kesUlrMonWbaSchemeHandlerFactory::~kesUlrMonWbaSchemeHandlerFactory() = default;

IUnknown* kesUlrMonWbaSchemeHandlerFactory::interfaceFor(REFIID riid)
{
    // Only IUnknown and IClassFactory map to this object; any other IID gets null.
    return riid == IID_IUnknown || riid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
}

HRESULT kesUlrMonWbaSchemeHandlerFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    // An aggregated object can only hand its own IUnknown to the outer object.
    if (outer && riid != IID_IUnknown) {
        return CLASS_E_NOAGGREGATION;
    }
    kesUrlMonWbaResourceHandler* handler = nullptr;
    try {
        // An allocation failure becomes E_FAIL instead of an exception escaping across the COM
        // boundary.
        handler = kesUrlMonWbaResourceHandler::create(outer, m_factory);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    IUnknown* inner = handler->innerUnknown();
    const HRESULT result = inner->QueryInterface(riid, object);
    // The reference held here is released whether or not the query succeeded. On success the
    // caller keeps only the reference the query added.
    inner->Release();
    return result;
}

HRESULT kesUlrMonWbaSchemeHandlerFactory::LockServer(BOOL /*lock*/)
{
    // Server locking is not supported.
    return E_NOTIMPL;
}
