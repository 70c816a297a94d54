// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "faultcourier/TestModeTrust.h"

#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>

void trustTestModeCertificates()
{
    // The reporter reads the settings of the program that crashed, whose test mode it shares.
    const QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brenmark"), QStringLiteral("Tavora"));
    if (!settings.value(QStringLiteral("testVersion"), false).toBool()) {
        return;
    }
    const QString fileName = settings.value(QStringLiteral("testCaCertificates")).toString();
    const QList<QSslCertificate> authorities
        = fileName.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(fileName, QSsl::Pem);
    if (authorities.isEmpty()) {
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
