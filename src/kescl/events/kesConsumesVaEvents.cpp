// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/events/kesConsumesVaEvents.h"

// Both handlers do nothing by default, so a consumer overrides only the form of event it cares
// about and the other form is ignored.
void kesConsumesVaEvents::onVaEventArgs(kesRaisesVaEvents*, int, va_list)
{
}

void kesConsumesVaEvents::onVaEventObject(kesRaisesVaEvents*, const kesVaEvent&)
{
}

kesConsumesVaEvents::~kesConsumesVaEvents() = default;
