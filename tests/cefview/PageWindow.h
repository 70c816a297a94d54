// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QJsonObject>
#include <QUrl>
#include <QWidget>

class QWebView;
class RecordingHostClient;

namespace WBA
{
class Entry;
}

/**
 * A shown window with one browser that cefview made inside it, for tests that look into the page
 * it shows through the engine's web view.
 */
class PageWindow
{
public:
    /** Opens url for client and waits until it has loaded; false when it did not. */
    bool open(WBA::Entry& entry, const std::shared_ptr<RecordingHostClient>& client, const QUrl& url);
    QWebView* view() const;
    /**
     * Sends a request from the page (an asynchronous one unless sync) and waits for its outcome:
     * "status" (0 when it failed), "type" (its Content-Type) and "body". Empty when none came.
     */
    QJsonObject send(const QString& method, const QString& url, const QString& body = QString(),
        const QString& type = QString(), bool sync = false);

private:
    QWidget m_window;
    QWebView* m_view = nullptr;
};
