// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QUuid>

#include "platform/AbstractAppAutorunManager.h"

namespace
{
constexpr int kVersionParts[] = {0, 1, 0, 29};
const QString kProductName = QStringLiteral("Tavora");
} // namespace

QString appVersionString()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(kVersionParts[0])
        .arg(kVersionParts[1])
        .arg(kVersionParts[2])
        .arg(kVersionParts[3]);
}

// Read without a default, so this stays empty until createInstallUuid has stored an id.
QString installUuid()
{
    return QSettings().value(QStringLiteral("uuid")).toString();
}

// Each call replaces any earlier id. sync writes it out before the id is returned.
QString createInstallUuid()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithBraces);
    QSettings settings;
    settings.setValue(QStringLiteral("uuid"), uuid);
    settings.sync();
    return uuid;
}

// The command line is the program's own path, with native separators, followed by "--autorun". The
// result may be null.
std::unique_ptr<AbstractAppAutorunManager> makeAutorunManager()
{
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    return AbstractAppAutorunManager::create(kProductName, {program, QStringLiteral("--autorun")});
}

bool setAutorunEnabled(bool enabled)
{
    const std::unique_ptr<AbstractAppAutorunManager> manager = makeAutorunManager();
    // A null manager reports false, both here and in isAutorunEnabled.
    return manager && manager->setEnabled(enabled);
}

bool isAutorunEnabled()
{
    const std::unique_ptr<AbstractAppAutorunManager> manager = makeAutorunManager();
    return manager && manager->isEnabled();
}
