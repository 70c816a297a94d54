// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include <QtGlobal>

/**
 * An updatable module as its updates see it: its state, version and name, and a way to ask it to
 * shut down. Every implementation also raises event type 0, without arguments, as a
 * kesRaisesVaEvents source whenever its state changes.
 */
class ModuleManager
{
public:
    /** The module runs normally. */
    static constexpr qint32 kStateRunning = 0;
    /** The application is about to quit. */
    static constexpr qint32 kStateAboutToQuit = 1;
    /** The shutdown mode that starts the module again. */
    static constexpr qint32 kShutdownAndRestart = 1;
    /** The event type raised when the state changes. */
    static constexpr int kStateChangedEvent = 0;

    ModuleManager() = default;
    ModuleManager(const ModuleManager&) = delete;
    ModuleManager& operator=(const ModuleManager&) = delete;
    virtual ~ModuleManager() = default;

    /** kStateRunning or kStateAboutToQuit. */
    virtual qint32 moduleState() const = 0;
    /** Asks that the module be shut down (and started again for kShutdownAndRestart). */
    virtual bool requestModuleShutdown(qint32 mode) = 0;
    /** Whether the module can be replaced while the program keeps running. */
    virtual bool isReplaceableWhileRunning() const = 0;
    /** The installed version, UTF-8. */
    virtual std::string version() const = 0;
    /** The module's name, UTF-8: the key of its stored update state. */
    virtual std::string name() const = 0;
};
