// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/events/kesVaEvent.h"

kesVaEvent::~kesVaEvent() = default;
