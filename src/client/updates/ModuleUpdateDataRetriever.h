// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/updates/BaseModuleUpdateWorker.h"

class DataProvider;

/** The worker of the download stage: fetches the update data through its data provider. */
class ModuleUpdateDataRetriever : public BaseModuleUpdateWorker
{
public:
    /** Downloads the update data; blocks until it is there, has failed or was aborted. */
    virtual bool retrieve() = 0;
    /** The provider that holds the data, shared with the data checker; a file provider gives its path. */
    virtual std::shared_ptr<DataProvider> dataProvider() const = 0;
};
