// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestTlsCertificates.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace
{
QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which then makes the certificate or key
    // null and the object invalid.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TestTlsCertificates::TestTlsCertificates()
{
    // Every step works in the temporary folder, so without one nothing is made and m_valid stays
    // false.
    if (!m_dir.isValid()) {
        return;
    }
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) {
        return;
    }
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    // Shared arguments: a new prime256v1 key, unencrypted because of -nodes, written to the file
    // named next.
    const QStringList newKey {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout")};
    // Three openssl runs in order, each only if the one before succeeded: a self-signed CA for two
    // days, a server key and signing request, then the CA's signature on it with server.ext;
    // -CAcreateserial leaves a serial file in the folder.
    m_valid = run(QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                  + QStringList {QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=tavdesk test service CA"), QStringLiteral("-addext"),
                      QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && run(QStringList {QStringLiteral("req")} + newKey
            + QStringList {QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
            QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-extfile"), QStringLiteral("server.ext"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
            QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial")});
    if (!m_valid) {
        return;
    }
    m_certificate = QSslCertificate(readFile(m_dir.filePath(QStringLiteral("server.pem"))));
    // Read as an EC key to match the prime256v1 key made above.
    m_key = QSslKey(readFile(m_dir.filePath(QStringLiteral("server.key"))), QSsl::Ec);
    // Valid only when both the certificate and the key parsed.
    m_valid = !m_certificate.isNull() && !m_key.isNull();
}

bool TestTlsCertificates::isValid() const
{
    return m_valid;
}

QString TestTlsCertificates::caFile() const
{
    // The path is returned even when the object is invalid and the file was never made.
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

QSslCertificate TestTlsCertificates::serverCertificate() const
{
    return m_certificate;
}

QSslKey TestTlsCertificates::serverKey() const
{
    return m_key;
}

bool TestTlsCertificates::run(const QStringList& arguments) const
{
    QProcess openssl;
    // Relative file names in the arguments resolve inside the temporary folder.
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    // A run that takes longer than 60 seconds or exits with anything but 0 logs its arguments and
    // error output and fails.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning() << "openssl" << arguments << openssl.readAllStandardError();
        return false;
    }
    return true;
}
