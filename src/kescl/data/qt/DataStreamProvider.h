// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/data/qt/DataProvider.h"

/** A provider that offers its data as a stream of type S. */
template <class S>
class DataStreamProvider : public DataProvider
{
public:
    /** The data of the last fetch, owned by the provider; null when there is none. */
    virtual S* stream() = 0;
};
