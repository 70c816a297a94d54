// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "AbstractConfinedFileOpener.h"

AbstractConfinedFileOpener::~AbstractConfinedFileOpener() = default;
