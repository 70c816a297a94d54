// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppMainWindowManager.h"

#include "client/CcAppSplashScreen.h"
#include "client/interfaces/AbstractCcAppMainWindow.h"

CcAppMainWindowManager::CcAppMainWindowManager(QObject* parent)
    : AbstractCcAppMainWindowManager(parent)
{
}

CcAppMainWindowManager::~CcAppMainWindowManager() = default;

void CcAppMainWindowManager::setMainWindow(const QSharedPointer<AbstractCcAppMainWindow>& window)
{
    // The splash goes as soon as a main window is set, even before the UI may show; the weak
    // reference lets currentWindow fall back to the interim window once the window is released.
    m_mainWindow = window;
    m_splash.reset();
    // Before mayShowUi the window is only recorded, and mayShowUi shows it later.
    if (m_mayShow) {
        activateMainWindow();
    }
}

void CcAppMainWindowManager::setInterimWindow(QWidget* window)
{
    m_interimWindow = window;
    if (m_mayShow) {
        activateMainWindow();
    }
}

QWidget* CcAppMainWindowManager::currentWindow() const
{
    // toStrongRef is null once the last shared owner has let go of the window.
    if (const QSharedPointer<AbstractCcAppMainWindow> window = m_mainWindow.toStrongRef()) {
        return window.data();
    }
    if (m_interimWindow) {
        return m_interimWindow;
    }
    return m_splash.get();
}

CcAppSplashScreen* CcAppMainWindowManager::splash() const
{
    return m_splash.get();
}

void CcAppMainWindowManager::mayShowUi()
{
    // Only the first call shows anything.
    if (m_mayShow) {
        return;
    }
    m_mayShow = true;
    activateMainWindow();
}

void CcAppMainWindowManager::activateMainWindow()
{
    QWidget* window = currentWindow();
    // With nothing to show yet, a splash stands in, so a request always shows a window.
    if (!window) {
        createSplash();
        window = m_splash.get();
    }
    bringToFront(window);
    // A splash left behind a main or interim window that was just shown is deleted.
    if (m_splash && m_splash.get() != window) {
        m_splash.reset();
    }
}

void CcAppMainWindowManager::hideMainWindow()
{
    if (QWidget* window = currentWindow()) {
        window->hide();
    }
}

void CcAppMainWindowManager::createSplash()
{
    if (m_splash) {
        return;
    }
    m_splash = std::make_unique<CcAppSplashScreen>();
    if (m_mayShow) {
        m_splash->activate();
    }
}

void bringToFront(QWidget* widget)
{
    if (!widget) {
        return;
    }
    // show alone would leave a minimised window minimised.
    if (widget->windowState() & Qt::WindowMinimized) {
        widget->showNormal();
    } else {
        widget->show();
    }
    widget->activateWindow();
}
