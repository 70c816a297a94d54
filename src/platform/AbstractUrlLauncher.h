// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>

class QUrl;

/**
 * Hands a link to the desktop's own handler for its scheme (the browser, the mail client) without
 * waiting for it, and tells later whether the desktop really had one and opened the link. Any
 * thread. Destroying it, on any thread (within an outcome too), drops the answers still due and
 * never waits for the desktop.
 */
class AbstractUrlLauncher
{
public:
    /** Whether the desktop's handler took the link. Called once, on a thread of the launcher's own. */
    using Outcome = std::function<void(bool opened)>;

    virtual ~AbstractUrlLauncher();

    /** The layer of this system. */
    static std::unique_ptr<AbstractUrlLauncher> create();

    /**
     * Starts opening url and returns at once: false when nothing could be started (outcome is then
     * never called), true when the desktop has the link. Its answer comes to outcome a short while
     * later at most, unless the launcher is destroyed first; the application it starts is never
     * waited for.
     */
    virtual bool open(const QUrl& url, Outcome outcome = {}) = 0;
};
