// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractSystemResumeNotifier.h"

/** Resumes when the test says so. */
class FakeSystemResumeNotifier : public AbstractSystemResumeNotifier
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeSystemResumeNotifier)

public:
    using AbstractSystemResumeNotifier::AbstractSystemResumeNotifier;

    void resume();
};
