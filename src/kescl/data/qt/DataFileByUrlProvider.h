// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/data/qt/DataByUrlLocator.h"
#include "kescl/data/qt/DataFileProvider.h"

/** A file provider that fetches an address. */
class DataFileByUrlProvider : public DataFileProvider, public DataByUrlLocator
{
};
