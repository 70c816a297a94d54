// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

class QUrl;

/**
 * Hands a link to the desktop's own handler for its scheme (the browser, the mail client) and
 * tells whether the desktop really had one and opened the link. Any thread.
 */
class AbstractUrlLauncher
{
public:
    virtual ~AbstractUrlLauncher();

    /** The layer of this system. */
    static std::unique_ptr<AbstractUrlLauncher> create();

    /**
     * True when a handler took url. Waits for the desktop's answer a short while at most, never
     * for the application it starts to end.
     */
    virtual bool open(const QUrl& url) const = 0;
};
