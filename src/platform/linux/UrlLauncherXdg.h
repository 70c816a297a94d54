// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>

#include "platform/AbstractUrlLauncher.h"

/**
 * Opens links through the desktop's "xdg-open" and judges by its exit status: it fails when the
 * desktop has no handler for the scheme or the handler fails to start. A launcher still running
 * after a short wait runs the handler itself (a browser it keeps in the foreground): the link is
 * open, and the launcher is left to end on its own. The launchers are watched on one thread that
 * this object owns and ends when it goes, from whatever thread, its own too; launchers then still
 * running are not waited for, but collected by a thread left behind for them alone.
 */
class UrlLauncherXdg : public AbstractUrlLauncher
{
public:
    UrlLauncherXdg();
    ~UrlLauncherXdg() override;
    UrlLauncherXdg(const UrlLauncherXdg&) = delete;
    UrlLauncherXdg& operator=(const UrlLauncherXdg&) = delete;

    bool open(const QUrl& url, Outcome outcome) override;

private:
    class Watcher;

    /** What watches launchers, started when first needed; null when its thread cannot start. */
    std::shared_ptr<Watcher> watcher();

    std::mutex m_mutex;
    std::shared_ptr<Watcher> m_watcher;
};
