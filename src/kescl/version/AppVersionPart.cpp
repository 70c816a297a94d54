// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/version/AppVersionPart.h"

bool AppVersionPart::operator==(const AppVersionPart& other) const
{
    // Both the number and the count of leading zeros must match, so parts written "07" and "7"
    // compare unequal.
    return value == other.value && leadingZeros == other.leadingZeros;
}

bool AppVersionPart::operator!=(const AppVersionPart& other) const
{
    return !(*this == other);
}
