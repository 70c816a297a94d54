// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSplashScreen>

/** The product picture with the program version, shown until the main window is ready. Main thread. */
class CcAppSplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    CcAppSplashScreen();
    ~CcAppSplashScreen() override;
    Q_DISABLE_COPY_MOVE(CcAppSplashScreen)

public slots:
    void activate();

protected:
    void drawContents(QPainter* painter) override;
};
