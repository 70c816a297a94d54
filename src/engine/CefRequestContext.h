// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"

/** Where a browser keeps its network state. The engine has one shared context; pass null for it. */
class CEF_EXPORT CefRequestContext : public virtual CefBase
{
};
