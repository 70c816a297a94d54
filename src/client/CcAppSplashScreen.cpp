// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppSplashScreen.h"

#include <QPainter>

#include "client/CcAppMainWindowManager.h"
#include "client/MainWindowResources.h"
#include "client/settings/AppInfo.h"

namespace
{
QPixmap splashPicture()
{
    // The resources are registered first because the pixmap is built before the splash screen
    // itself exists.
    initMainWindowResources();
    return QPixmap(QStringLiteral(":/splash.png"));
}
} // namespace

CcAppSplashScreen::CcAppSplashScreen()
    : QSplashScreen(splashPicture())
{
}

CcAppSplashScreen::~CcAppSplashScreen() = default;

void CcAppSplashScreen::activate()
{
    bringToFront(this);
}

void CcAppSplashScreen::drawContents(QPainter* painter)
{
    // Replaces the base drawing, so only the version is drawn, centred in the bottom 30 pixels.
    QRect strip = rect();
    strip.setTop(strip.bottom() - 30);
    painter->drawText(strip, Qt::AlignHCenter | Qt::AlignTop, tr("version %1").arg(appVersionString()));
}
