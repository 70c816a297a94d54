// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDownloadResourceVersionSelector.h"

AbstractDownloadResourceVersionSelector::~AbstractDownloadResourceVersionSelector() = default;
