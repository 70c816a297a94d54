// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

#include "client/updates/AppUpdateManagerPersistState.h"

/** Keeps each module's offered update and pipeline progress across runs. Any thread may call it. */
class AbstractQtAppUpdateManagersPersistStatesManager
{
public:
    AbstractQtAppUpdateManagersPersistStatesManager() = default;
    AbstractQtAppUpdateManagersPersistStatesManager(const AbstractQtAppUpdateManagersPersistStatesManager&) = delete;
    AbstractQtAppUpdateManagersPersistStatesManager& operator=(const AbstractQtAppUpdateManagersPersistStatesManager&)
        = delete;
    virtual ~AbstractQtAppUpdateManagersPersistStatesManager() = default;

    /** Copies the module's stored row into state; false, state untouched, when it has none. */
    virtual bool load(const QString& moduleName, AppUpdateManagerPersistState& state) = 0;
    /** Writes the module's whole row; true when it was stored. */
    virtual bool save(const QString& moduleName, const AppUpdateManagerPersistState& state) = 0;
};
