// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "AbstractSharedRecord.h"

AbstractSharedRecord::~AbstractSharedRecord() = default;
