// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QPointer>
#include <QWeakPointer>

#include "client/interfaces/AbstractCcAppMainWindowManager.h"

class CcAppSplashScreen;
class QWidget;

/**
 * Decides which window the user sees when the program is asked to show itself: the main window
 * once it is ready, before that the engine installation's window, otherwise the splash. Made by
 * main and shared with the application object; main thread.
 */
class CcAppMainWindowManager : public AbstractCcAppMainWindowManager
{
    Q_OBJECT

public:
    explicit CcAppMainWindowManager(QObject* parent = nullptr);
    ~CcAppMainWindowManager() override;
    Q_DISABLE_COPY_MOVE(CcAppMainWindowManager)

    void setMainWindow(const QSharedPointer<AbstractCcAppMainWindow>& window) override;
    void setInterimWindow(QWidget* window) override;
    /** The main window while it exists, else the interim window, else the splash (maybe null). */
    QWidget* currentWindow() const;
    CcAppSplashScreen* splash() const;

public slots:
    void mayShowUi() override;
    void activateMainWindow() override;
    void hideMainWindow() override;

private:
    void createSplash();

    std::unique_ptr<CcAppSplashScreen> m_splash;
    bool m_mayShow = false;
    QWeakPointer<AbstractCcAppMainWindow> m_mainWindow;
    QPointer<QWidget> m_interimWindow;
};

/** Shows widget (restoring it when minimised) and makes it the active window. */
void bringToFront(QWidget* widget);
