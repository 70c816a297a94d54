// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/network/CcAppNetworkAccessChief.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include "client/settings/AppInfo.h"

CcAppNetworkAccessChief::CcAppNetworkAccessChief(QObject* parent)
    : NetworkAccessChief(parent)
{
    trustTestCertificates();
}

void CcAppNetworkAccessChief::trustTestCertificates()
{
    // In test mode the service may be a loopback server whose certificate comes from a CA of the
    // test's own; nothing outside test mode is trusted beyond the system's store.
    const QString fileName = testSetting(QStringLiteral("testCaCertificates"));
    if (fileName.isEmpty()) {
        return;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(fileName, QSsl::Pem);
    if (certificates.isEmpty()) {
        qWarning("No certificate in %s", qPrintable(fileName));
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

AbstractNetworkConsumerSettings CcAppNetworkAccessChief::networkSettings()
{
    AbstractNetworkConsumerSettings settings = NetworkAccessChief::networkSettings();
    settings.userAgent = networkUserAgent();
    return settings;
}
