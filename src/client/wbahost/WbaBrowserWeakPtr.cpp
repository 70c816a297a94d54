// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/wbahost/WbaBrowserWeakPtr.h"

void registerWbaBrowserWeakPtr()
{
    if (QMetaType::type("WbaBrowserWeakPtr") == QMetaType::UnknownType) {
        qRegisterMetaType<WbaBrowserWeakPtr>("WbaBrowserWeakPtr");
    }
}
