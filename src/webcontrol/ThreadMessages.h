// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QEvent>

#include "webcontrol/ComTypes.h"

// Messages of a thread's queue are the thread's posted Qt events: an application message number
// (WM_APP and above) is the user event type at the same distance from QEvent::User.

constexpr UINT WM_APP = 0x8000;

/** The event type that stands for message, which is WM_APP or above. */
WEBCONTROL_EXPORT QEvent::Type threadMessageEventType(UINT message);
/** Removes every posted message of that number that waits in the calling thread's queue. */
WEBCONTROL_EXPORT void removeThreadMessages(UINT message);
