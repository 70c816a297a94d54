// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QWebView>

class EngineBrowser;

/** The window of one browser; hands context menus and drags to its browser. UI thread. */
class EngineView : public QWebView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineView)

public:
    explicit EngineView(QWidget* parent);

    void setBrowser(EngineBrowser* browser);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    EngineBrowser* m_browser = nullptr;
};
