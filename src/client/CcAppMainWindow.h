// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QPointer>
#include <QSharedPointer>

#include "client/interfaces/AbstractCcAppMainWindow.h"

class AbstractRegisteredWindowMessages;
class CcAppWbaCore;
class CcAppWbaWebView;
class QScreen;
class SystemTrayAvailability;

/**
 * The desktop frame of the web UI: a loading animation until the web view's page is ready, then
 * the web view. Closing hides it when a tray icon can bring it back and minimises it otherwise;
 * it keeps its geometry between runs and answers the show and shut-down messages of other instances. Held by the
 * application object; main thread.
 */
class CcAppMainWindow : public AbstractCcAppMainWindow
{
    Q_OBJECT

public:
    /** windowMessages reaches other instances; without it (no X display) the window is not found. */
    CcAppMainWindow(const QSharedPointer<CcAppWbaCore>& core,
        std::unique_ptr<AbstractRegisteredWindowMessages> windowMessages, QWidget* parent = nullptr);
    ~CcAppMainWindow() override;
    Q_DISABLE_COPY_MOVE(CcAppMainWindow)

    void createWebView() override;
    /** The web view; null before createWebView. */
    CcAppWbaWebView* webView() const;

public slots:
    void prepareToClose() override;
    /** The desktop session ends: the program shuts down and lets its windows close. */
    void onSessionEnding();

protected slots:
    void onWbaViewReady();
    void onPrimaryScreenChanged(QScreen* screen);
    void onTrayAvailabilityChanged(bool available);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindowMessages();
    void onWindowMessage(const QString& message);
    void saveGeometrySetting();
    /**
     * Keeps the window with its frame inside the available area of its screen, shrinking it where
     * needed; true once the window manager's frame was counted.
     */
    bool fitIntoScreen();
    void fitWhilePending();

    QSharedPointer<CcAppWbaCore> m_core;
    QPointer<CcAppWbaWebView> m_webView;
    std::unique_ptr<AbstractRegisteredWindowMessages> m_windowMessages;
    SystemTrayAvailability* m_tray = nullptr;
    bool m_sessionEnding = false;
    bool m_hiddenByClose = false;
    /** Shown, and not yet fitted with the window manager's frame counted. */
    bool m_fitPending = false;
};
