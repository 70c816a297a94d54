// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/**
 * Who asked for the current pipeline: kScheduled is a scheduled check, which the updates manager
 * carries on by itself; 2 lets an install run without the privileged task service.
 */
struct UpdateInitiator
{
    /** The initiator of the pipelines the updates manager starts, and so carries on, by itself. */
    static constexpr qint32 kScheduled = 1;

    qint32 initiator = 0;
    qint32 initiatorId = 0;
};

bool operator==(const UpdateInitiator& a, const UpdateInitiator& b);
bool operator!=(const UpdateInitiator& a, const UpdateInitiator& b);
