// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

/**
 * A certificate authority of the test's own, made with openssl in a temporary folder, and a server
 * certificate for 127.0.0.1 that it signed: for loopback HTTPS servers that a program trusts
 * through the CA file.
 */
class TestTlsCertificates
{
public:
    TestTlsCertificates();
    TestTlsCertificates(const TestTlsCertificates&) = delete;
    TestTlsCertificates& operator=(const TestTlsCertificates&) = delete;

    bool isValid() const;
    /** The CA's certificate, PEM. */
    QString caFile() const;
    QSslCertificate serverCertificate() const;
    QSslKey serverKey() const;

private:
    bool run(const QStringList& arguments) const;

    QTemporaryDir m_dir;
    bool m_valid = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
