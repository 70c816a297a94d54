// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <optional>

#include <QSize>
#include <QString>

/** The window the user works in now, and the screen it is on. Main thread. */
class AbstractForegroundWindow
{
public:
    struct Info
    {
        /** The desktop itself (the window that shows the desktop icons and background). */
        bool isDesktop = false;
        QSize size;
        QString className;
    };

    virtual ~AbstractForegroundWindow();

    /** The layer for the desktop of this session; null when there is none. */
    static std::unique_ptr<AbstractForegroundWindow> create();

    /** The foreground window; none when no window is in front or it cannot be read. */
    virtual std::optional<Info> foregroundWindow() = 0;
    /** The size of the screen; empty when it cannot be read. */
    virtual QSize screenSize() = 0;
};
