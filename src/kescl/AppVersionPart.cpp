// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/AppVersionPart.h"

bool AppVersionPart::operator==(const AppVersionPart& other) const
{
    // Parts equal in value but differing in leadingZeros compare unequal.
    return value == other.value && leadingZeros == other.leadingZeros;
}

bool AppVersionPart::operator!=(const AppVersionPart& other) const
{
    // Defined through ==, so the two operators never disagree.
    return !(*this == other);
}
