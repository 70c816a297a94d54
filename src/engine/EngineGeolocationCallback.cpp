// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineGeolocationCallback.h"

#include <QWebPage>

#include "engine/CefEngineApi.h"
#include "engine/EngineTask.h"

EngineGeolocationCallback::EngineGeolocationCallback(QWebFrame* frame)
    : m_frame(frame)
{
}

void EngineGeolocationCallback::Continue(bool allow)
{
    if (m_answered.exchange(true)) {
        return;
    }
    // The answer may come from any thread; the page takes it on the UI thread.
    QPointer<QWebFrame> frame = m_frame;
    CefPostTask(TID_UI, new EngineTask([frame, allow]() {
        if (frame && frame->page()) {
            frame->page()->setFeaturePermission(frame, QWebPage::Geolocation,
                allow ? QWebPage::PermissionGrantedByUser : QWebPage::PermissionDeniedByUser);
        }
    }));
}
