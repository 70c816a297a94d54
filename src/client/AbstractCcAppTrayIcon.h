// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/** The tray icon and its menu; main thread. */
class AbstractCcAppTrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AbstractCcAppTrayIcon() override = default;

signals:
    void activateMainWindow();
    void shutdownRequested();
    void showAbout();
};
