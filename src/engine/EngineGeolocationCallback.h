// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include <QPointer>
#include <QWebFrame>

#include "engine/CefGeolocationCallback.h"

/** Answers one geolocation request of a frame, once, on the UI thread. */
class EngineGeolocationCallback : public CefGeolocationCallback
{
public:
    explicit EngineGeolocationCallback(QWebFrame* frame);

    void Continue(bool allow) override;

private:
    QPointer<QWebFrame> m_frame;
    std::atomic<bool> m_answered {false};
};
