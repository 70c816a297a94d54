// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/FullScreenModeStateTracker.h"

#include "platform/AbstractForegroundWindow.h"

namespace
{
constexpr int kPollIntervalMs = 1000;
// The window class of the desktop on the system the rule comes from.
const QString kDesktopClassName = QStringLiteral("progman");
} // namespace

FullScreenModeStateTracker::FullScreenModeStateTracker(QObject* parent)
    : FullScreenModeStateTracker(AbstractForegroundWindow::create(), parent)
{
}

FullScreenModeStateTracker::FullScreenModeStateTracker(std::unique_ptr<AbstractForegroundWindow> probe, QObject* parent)
    : AbstractStateTracker(parent)
    , m_probe(std::move(probe))
{
    startPolling(kPollIntervalMs);
}

FullScreenModeStateTracker::~FullScreenModeStateTracker() = default;

void FullScreenModeStateTracker::recompute()
{
    if (!m_probe) {
        setState(false);
        return;
    }
    const std::optional<AbstractForegroundWindow::Info> window = m_probe->foregroundWindow();
    if (!window || window->isDesktop) {
        setState(false);
        return;
    }
    // Full screen is one monitor filled exactly: the X screen spans every monitor, so a video on
    // one of two would never match it.
    if (window->geometry.isEmpty() || !m_probe->monitors().contains(window->geometry)) {
        setState(false);
        return;
    }
    setState(window->className.compare(kDesktopClassName, Qt::CaseInsensitive) != 0);
}
