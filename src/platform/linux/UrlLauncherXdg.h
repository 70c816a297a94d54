// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractUrlLauncher.h"

/**
 * Opens links through the desktop's "xdg-open" and judges by its exit status, on a thread of its
 * own: it fails when the desktop has no handler for the scheme or the handler fails to start. A
 * launcher still running after a short wait runs the handler itself (a browser it keeps in the
 * foreground): the link is open, and the launcher is left to end on its own.
 */
class UrlLauncherXdg : public AbstractUrlLauncher
{
public:
    bool open(const QUrl& url, Outcome outcome) const override;
};
