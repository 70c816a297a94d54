// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/WidgetActiveStateTracker.h"

namespace
{
constexpr int kPollIntervalMs = 1000;
} // namespace

WidgetActiveStateTracker::WidgetActiveStateTracker(QWidget* widget, bool treatVisibleAsActive, QObject* parent)
    : AbstractWidgetActiveStateTracker(parent)
    , m_widget(widget)
    , m_treatVisibleAsActive(treatVisibleAsActive)
{
    startPolling(kPollIntervalMs);
}

WidgetActiveStateTracker::~WidgetActiveStateTracker() = default;

void WidgetActiveStateTracker::recompute()
{
    // QPointer turns null once the widget is destroyed; from then on the state stays as last set
    // and nothing is emitted.
    if (!m_widget) {
        return;
    }
    const bool visible = m_widget->isVisible();
    // Example: with treatVisibleAsActive a visible but inactive window gives true; without it only
    // the active window counts.
    setState(m_widget->isActiveWindow() || (m_treatVisibleAsActive && visible));
    // m_lastVisible starts false, so a window visible at the first poll emits
    // visibilityChanged(true) once.
    if (visible != m_lastVisible) {
        m_lastVisible = visible;
        emit visibilityChanged(visible);
    }
}
