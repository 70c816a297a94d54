// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ContextMenuParamsImpl.h"

#include "wba/Constants.h"

namespace WBA
{

ContextMenuParamsImpl::ContextMenuParamsImpl(CefRefPtr<CefContextMenuParams> params)
    : m_params(std::move(params))
{
}

std::int32_t ContextMenuParamsImpl::GetTypeFlags()
{
    // Only the editable, selection and link bits of the engine's flags are looked at; any others
    // are dropped.
    const int engineFlags = m_params->GetTypeFlags();
    std::int32_t flags = 0;
    if ((engineFlags & CM_TYPEFLAG_EDITABLE) != 0) {
        flags |= ContextMenuTypeFlags::Editable;
    }
    if ((engineFlags & CM_TYPEFLAG_SELECTION) != 0) {
        flags |= ContextMenuTypeFlags::Selection;
    }
    // Exactly one of Link and NoLink is always set. For an editable field with selected text and
    // no link, the result is Editable | Selection | NoLink.
    if ((engineFlags & CM_TYPEFLAG_LINK) != 0) {
        flags |= ContextMenuTypeFlags::Link;
    } else {
        flags |= ContextMenuTypeFlags::NoLink;
    }
    return flags;
}

} // namespace WBA
