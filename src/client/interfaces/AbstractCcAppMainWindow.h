// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMainWindow>

/** The main window that shows the web UI; made hidden, closing it only hides it. */
class AbstractCcAppMainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppMainWindow)

public:
    using QMainWindow::QMainWindow;
    ~AbstractCcAppMainWindow() override = default;

    /** Creates the web view and loads the start URL. */
    virtual void createWebView() = 0;

signals:
    void activateRequested();
    void activeStateChanged(bool isActive);
    void ready();
    void shutdownRequested();
    void showAbout();
    /** The browsers have closed after prepareToClose(). */
    void readyToClose();

public slots:
    /** Starts closing the browsers; readyToClose() follows, possibly at once. */
    virtual void prepareToClose() = 0;
};
