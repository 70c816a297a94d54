// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/**
 * An updatable module: reports its state, version and name and accepts a shutdown request.
 * Every implementation also raises an event of type 0 whenever its module state changes.
 */
class ModuleManager
{
public:
    /** The module runs normally. */
    static constexpr int kStateRunning = 0;
    /** The application is about to quit. */
    static constexpr int kStateAboutToQuit = 1;
    /** requestModuleShutdown's mode that asks for a start again afterwards. */
    static constexpr int kShutdownAndRestart = 1;

    ModuleManager() = default;
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;
    virtual ~ModuleManager() = default;

    /** kStateRunning or kStateAboutToQuit. */
    virtual int moduleState() const = 0;
    /** Asks that the module be shut down; kShutdownAndRestart to start it again. */
    virtual bool requestModuleShutdown(int mode) = 0;
    /** Whether the module takes any shutdown request on its own; nothing asks it yet. */
    virtual bool acceptsEveryShutdown() const = 0;
    /** The installed version, UTF-8. */
    virtual std::string version() const = 0;
    /** The name the module's update state is kept under, UTF-8. */
    virtual std::string name() const = 0;
};
