// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** The number of descriptors this process may hold open (its soft limit). */
class DescriptorLimit
{
public:
    /** Raises the soft limit to the hard one; the soft limit in force afterwards. */
    static qint64 raiseToHard();
    static qint64 current();
};
