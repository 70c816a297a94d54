// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QRect>
#include <QString>

/** The window the user works in now, and the monitors of the desktop. Main thread. */
class AbstractForegroundWindow
{
public:
    struct Info
    {
        /** The desktop itself (the window that shows the desktop icons and background). */
        bool isDesktop = false;
        /** Where it is on the desktop, frame excluded. */
        QRect geometry;
        QString className;
    };

    virtual ~AbstractForegroundWindow();

    /** The layer for the desktop of this session; null when there is none. */
    static std::unique_ptr<AbstractForegroundWindow> create();

    /** The foreground window; none when no window is in front or it cannot be read. */
    virtual std::optional<Info> foregroundWindow() = 0;
    /**
     * The rectangles of the desktop's monitors; the whole screen as one where the monitors cannot
     * be told apart; empty when nothing can be read.
     */
    virtual QList<QRect> monitors() = 0;
};
