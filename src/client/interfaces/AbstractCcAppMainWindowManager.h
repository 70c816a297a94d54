// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QSharedPointer>

class AbstractCcAppMainWindow;
class QWidget;

/**
 * Decides which top window the user sees: nothing, the splash screen, then the main window.
 * Made by main before the application object and released after it; main thread only.
 */
class AbstractCcAppMainWindowManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppMainWindowManager)

public:
    using QObject::QObject;
    ~AbstractCcAppMainWindowManager() override = default;

    /** Allows showing windows at all and brings up the splash screen. */
    virtual void mayShowUi() = 0;
    /** Hides whichever top window is showing. */
    virtual void hideMainWindow() = 0;
    /** The main window takes the splash screen's place. */
    virtual void setMainWindow(const QSharedPointer<AbstractCcAppMainWindow>& window) = 0;
    /** The window shown in place of the main window until it is ready (the engine installation's). */
    virtual void setInterimWindow(QWidget* window) = 0;

public slots:
    virtual void activateMainWindow() = 0;
};
