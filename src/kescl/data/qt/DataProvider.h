// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include <QtGlobal>

#include "kescl/data/qt/TOperationProgress.h"

/** Fetches some data on request and says how it went; the data itself is offered by subclasses. */
class DataProvider
{
public:
    DataProvider() = default;
    DataProvider(const DataProvider&) = delete;
    DataProvider& operator=(const DataProvider&) = delete;

    /** Fetches the data now, blocking the caller until it is there or has failed. */
    virtual bool retrieve() = 0;
    /** How far the fetch has got, or null; owned by the provider. */
    virtual TOperationProgress<quint64>* progress();
    /** What went wrong in the last fetch, UTF-8; empty when nothing is known. */
    virtual std::string errorText() const;
    virtual ~DataProvider();
};
