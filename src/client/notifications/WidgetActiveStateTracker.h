// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QPointer>
#include <QWidget>

#include "client/notifications/AbstractWidgetActiveStateTracker.h"

/**
 * Whether a window is the active one, polled each second; with treatVisibleAsActive a visible
 * window counts as active too (a minimised one is still visible). Also tells when it is shown or
 * hidden. Usually a child of the window; main thread.
 */
class WidgetActiveStateTracker : public AbstractWidgetActiveStateTracker
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WidgetActiveStateTracker)

public:
    WidgetActiveStateTracker(QWidget* widget, bool treatVisibleAsActive, QObject* parent = nullptr);
    ~WidgetActiveStateTracker() override;

signals:
    void visibilityChanged(bool isVisible);

protected:
    void recompute() override;

private:
    QPointer<QWidget> m_widget;
    bool m_treatVisibleAsActive = false;
    bool m_lastVisible = false;
};
