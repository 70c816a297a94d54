// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/QtAppAbstractSettingsManager.h"

QtAppAbstractSettingsManager::QtAppAbstractSettingsManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QtStringsPairVector>("QtStringsPairVector");
}
