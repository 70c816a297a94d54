// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/GeolocationCallbackImpl.h"

namespace WBA
{

GeolocationCallbackImpl::GeolocationCallbackImpl(CefRefPtr<CefGeolocationCallback> callback)
    : m_callback(std::move(callback))
{
}

void GeolocationCallbackImpl::Continue(bool allow)
{
    m_callback->Continue(allow);
}

} // namespace WBA
