// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/QtToggleSwitchObject.h"

QtToggleSwitchObject::QtToggleSwitchObject(QObject* parent)
    : QObject(parent)
{
}
