// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefContextMenuParams.h"
#include "engine/CefRefPtr.h"
#include "wba/ContextMenuParams.h"

namespace WBA
{

/** A host's view of a context-menu target; lives on the adapter's stack during the call. */
class ContextMenuParamsImpl : public ContextMenuParams
{
public:
    explicit ContextMenuParamsImpl(CefRefPtr<CefContextMenuParams> params);

    /** Editable 1, Selection 2, Link 4, and NoLink whenever the target is no link. */
    std::int32_t GetTypeFlags() override;

private:
    CefRefPtr<CefContextMenuParams> m_params;
};

} // namespace WBA
