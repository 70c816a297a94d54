// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "ieview/host/kesIDocHostUIHandlerDispatchImpl.h"
#include "webcontrol/ComObject.h"

namespace WBA
{
class Browser;
class Client;
} // namespace WBA

/**
 * The UI handler of one browser host: context menus go to the host's context-menu handler, the
 * page's window.external is the host's object, and script errors show no dialog.
 */
class kesWbaIDocHostUIHandlerDispatchImpl
    : public ComObject<kesWbaIDocHostUIHandlerDispatchImpl, kesIDocHostUIHandlerDispatchImpl>
{
public:
    /** Keeps a reference to external (may be null: the page gets no external object). */
    kesWbaIDocHostUIHandlerDispatchImpl(std::shared_ptr<WBA::Client> client, IDispatch* external);
    ~kesWbaIDocHostUIHandlerDispatchImpl() override;

    IUnknown* interfaceFor(REFIID riid);
    /** The browser handed to the context-menu handler, once it is made. */
    void setBrowser(const std::weak_ptr<WBA::Browser>& newBrowser);
    /** Replaces the page's external object (null: none); keeps a reference to the new one. */
    void setExternal(IDispatch* newExternal);

    HRESULT ShowContextMenu(
        DWORD menuId, DWORD x, DWORD y, IUnknown* commandTarget, IDispatch* element, HRESULT* result) override;
    HRESULT GetExternal(IDispatch** result) override;
    HRESULT Exec(const GUID* group, DWORD commandId, DWORD options, VARIANT* in, VARIANT* out) override;

private:
    std::weak_ptr<WBA::Browser> browser;
    IDispatch* external;
    std::shared_ptr<WBA::Client> client;
};
