// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefCallback.h"
#include "wba/Callback.h"

namespace WBA
{

/** A host's view of an engine resource callback; usable from any thread. */
class CallbackImpl : public Callback
{
public:
    explicit CallbackImpl(CefRefPtr<CefCallback> callback);

    void Cancel() override;
    void Continue() override;

private:
    CefRefPtr<CefCallback> m_callback;
};

} // namespace WBA
