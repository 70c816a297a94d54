// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/ContextMenuParams.h"
#include "webcontrol/IDispatch.h"

/**
 * The target of one context menu as the host's handler sees it: editable when the element under
 * the pointer is a text input or a text area. Made on the stack for one call.
 */
class kesWbaContextMenuParamsImpl : public WBA::ContextMenuParams
{
public:
    /** Keeps a reference to element, which may be null. */
    kesWbaContextMenuParamsImpl(DWORD menuId, IDispatch* element);
    ~kesWbaContextMenuParamsImpl() override;
    kesWbaContextMenuParamsImpl(const kesWbaContextMenuParamsImpl&) = delete;
    kesWbaContextMenuParamsImpl& operator=(const kesWbaContextMenuParamsImpl&) = delete;

    std::int32_t GetTypeFlags() override;

private:
    bool offers(REFIID riid) const;

    DWORD menuId;
    IDispatch* element;
};
