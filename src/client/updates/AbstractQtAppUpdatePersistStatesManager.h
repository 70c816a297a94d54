// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include <QString>

#include "client/updates/AppUpdatePersistState.h"

/** Keeps each module's check times and install mark across runs. Any thread may call it. */
class AbstractQtAppUpdatePersistStatesManager
{
public:
    AbstractQtAppUpdatePersistStatesManager() = default;
    AbstractQtAppUpdatePersistStatesManager(const AbstractQtAppUpdatePersistStatesManager&) = delete;
    AbstractQtAppUpdatePersistStatesManager& operator=(const AbstractQtAppUpdatePersistStatesManager&) = delete;
    virtual ~AbstractQtAppUpdatePersistStatesManager() = default;

    /** The module's stored row; no times and no flags when it has none. */
    virtual AppUpdatePersistState load(const QString& moduleName) = 0;
    /** Writes the module's whole row; true when it was stored. */
    virtual bool save(const QString& moduleName, const AppUpdatePersistState& state) = 0;
    /**
     * Applies change to the module's stored row and writes it, as one step against other callers,
     * so that two threads changing different fields both keep their change.
     */
    virtual bool update(const QString& moduleName, const std::function<void(AppUpdatePersistState&)>& change) = 0;
};
