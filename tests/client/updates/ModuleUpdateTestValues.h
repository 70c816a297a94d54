// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>

#include "client/updates/ModuleUpdateStage.h"

// Stages and states as columns of data-driven tests.
Q_DECLARE_METATYPE(ModuleUpdateStage)
Q_DECLARE_METATYPE(ModuleUpdateState)
