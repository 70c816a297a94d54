// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestServiceSettings.h"

#include <QSettings>

void setTestService(QSettings& settings, quint16 port, const QString& caFile)
{
    settings.setValue(QStringLiteral("testVersion"), true);
    settings.setValue(QStringLiteral("serviceHost"), QStringLiteral("127.0.0.1:%1").arg(port));
    settings.setValue(QStringLiteral("testCaCertificates"), caFile);
}
