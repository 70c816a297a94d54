// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>

#include "platform/AbstractUrlLauncher.h"

class QThread;

/**
 * Opens links through the desktop's "xdg-open" and judges by its exit status: it fails when the
 * desktop has no handler for the scheme or the handler fails to start. A launcher still running
 * after a short wait runs the handler itself (a browser it keeps in the foreground): the link is
 * open, and the launcher is left to end on its own. The launchers are watched on one thread that
 * this object owns and ends when it goes; launchers then still running are not waited for.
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
    /** The thread that watches launchers, started when first needed; null when it cannot start. */
    QThread* watchingThread();

    std::mutex m_mutex;
    std::unique_ptr<QThread> m_thread;
};
