// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "cefview/V8ContextHolder.h"
#include "wba/JsContext.h"

namespace WBA
{

/** A host's hold on the page context of a page object: Enter locks it, Exit lets it go. */
class JsContextImpl : public JsContext
{
public:
    explicit JsContextImpl(std::shared_ptr<V8ContextHolder> holder);

    /** False when the page context has been released. */
    bool Enter() override;
    bool Exit() override;

private:
    std::shared_ptr<V8ContextHolder> m_holder;
    CefRefPtr<CefV8Context> m_entered;
};

} // namespace WBA
