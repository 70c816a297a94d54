// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QWebView>

class WebBrowser;

/** The control's "Internet Explorer_Server" window, where the page shows and keys arrive. GUI thread. */
class WebBrowserView : public QWebView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebBrowserView)

public:
    explicit WebBrowserView(QWidget* parent);

    void setControl(WebBrowser* control);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    WebBrowser* m_control = nullptr;
};
