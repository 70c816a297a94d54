// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/data/qt/DataByUrlLocator.h"
#include "kescl/data/qt/DataStreamProvider.h"

/** A stream provider that fetches an address. */
template <class S>
class DataStreamByUrlProvider : public DataStreamProvider<S>, public DataByUrlLocator
{
};
