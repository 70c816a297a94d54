// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>
#include <thread>

struct ToastNotification;
class WinToastNotificationEventsHandler;

/**
 * Shows toasts through the desktop's notification server (org.freedesktop.Notifications on the
 * session bus) and tells each toast's handler what became of it: a click on it activates it, a
 * close dismisses it, an error, a lost server or a lost bus fails it. A thread of its own owns the
 * bus connection and makes every handler call; any thread may show.
 */
class ToastNotifierDBus
{
public:
    /** How long the server may take to answer before a toast counts as failed. */
    static constexpr int kReplyTimeoutMs = 25000;

    /** Toasts appear under appName; the bus is reached on the first show. */
    explicit ToastNotifierDBus(std::string appName);
    /** Stops. */
    ~ToastNotifierDBus();
    ToastNotifierDBus(const ToastNotifierDBus&) = delete;
    ToastNotifierDBus& operator=(const ToastNotifierDBus&) = delete;

    /** Shows toast; handler hears of it once, on the notifier's thread. */
    void show(const ToastNotification& toast, std::shared_ptr<WinToastNotificationEventsHandler> handler);
    /**
     * Drops the bus subscription and ends the thread, waiting for a handler call that runs on
     * another thread. Handlers of toasts still up hear nothing more.
     */
    void stop();

private:
    class Core;

    std::shared_ptr<Core> m_core;
    std::thread m_thread;
};
