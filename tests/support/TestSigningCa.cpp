// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "TestSigningCa.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace
{
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}
} // namespace

TestSigningCa::TestSigningCa(const QString& dir)
    : m_dir(dir)
{
    QDir folder(dir);
    if (!folder.mkpath(QStringLiteral("crl")) || !writeFile(folder.filePath(QStringLiteral("index.txt")), {})
        || !writeFile(folder.filePath(QStringLiteral("crlnumber")), "01\n")) {
        return;
    }
    const QByteArray config = "[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = " + QFile::encodeName(dir)
        + "/index.txt\ncrlnumber = " + QFile::encodeName(dir) + "/crlnumber\ncertificate = " + QFile::encodeName(dir)
        + "/ca.pem\nprivate_key = " + QFile::encodeName(dir)
        + "/ca.key\ndefault_md = sha256\ndefault_crl_days = 30\n"
          "[leaf]\nbasicConstraints = critical,CA:FALSE\nkeyUsage = critical,digitalSignature\n"
          "extendedKeyUsage = codeSigning\n";
    if (!writeFile(folder.filePath(QStringLiteral("ca.cnf")), config)) {
        return;
    }
    m_valid = openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  folder.filePath(QStringLiteral("ca.key")), QStringLiteral("-out"), caFile(), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Tavdesk Test Signing CA"), QStringLiteral("-days"), QStringLiteral("30"),
                  QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                  QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && publishCrl();
}

bool TestSigningCa::isValid() const
{
    return m_valid;
}

TestSigningCa::Signer TestSigningCa::issue(const QString& commonName, int serial)
{
    const QString base = QDir(m_dir).filePath(QStringLiteral("leaf-%1").arg(serial));
    const Signer signer {base + QStringLiteral(".key"), base + QStringLiteral(".pem")};
    const QString request = base + QStringLiteral(".csr");
    const bool ok = openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                        QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), signer.key,
                        QStringLiteral("-out"), request, QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
            QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"), QDir(m_dir).filePath(QStringLiteral("ca.key")),
            QStringLiteral("-set_serial"), QString::number(serial), QStringLiteral("-days"), QStringLiteral("30"),
            QStringLiteral("-sha256"), QStringLiteral("-extfile"), QDir(m_dir).filePath(QStringLiteral("ca.cnf")),
            QStringLiteral("-extensions"), QStringLiteral("leaf"), QStringLiteral("-out"), signer.certificate});
    return ok ? signer : Signer {};
}

bool TestSigningCa::revoke(const Signer& signer)
{
    return openssl({QStringLiteral("ca"), QStringLiteral("-config"), QDir(m_dir).filePath(QStringLiteral("ca.cnf")),
               QStringLiteral("-revoke"), signer.certificate})
        && publishCrl();
}

bool TestSigningCa::sign(const QString& file, const QString& output, const QList<Signer>& signers) const
{
    QStringList arguments {QStringLiteral("-o"), output, file};
    for (const Signer& signer : signers) {
        arguments << signer.key << signer.certificate;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TAV_SIGN_FILE_SCRIPT), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString TestSigningCa::caFile() const
{
    return QDir(m_dir).filePath(QStringLiteral("ca.pem"));
}

QString TestSigningCa::crlFolder() const
{
    return QDir(m_dir).filePath(QStringLiteral("crl"));
}

bool TestSigningCa::writeMachineSettings(
    const QString& path, const QString& switchValue, const QString& crlFolder) const
{
    QByteArray text = "# machine settings of a test\n[General]\nSignatureCaFile=" + QFile::encodeName(caFile())
        + "\nSignatureCrlFolder=" + QFile::encodeName(crlFolder.isEmpty() ? this->crlFolder() : crlFolder) + "\n";
    if (!switchValue.isEmpty()) {
        text += "NoSignatureCheck=" + switchValue.toUtf8() + "\n";
    }
    return writeFile(path, text)
        && QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

bool TestSigningCa::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TestSigningCa::publishCrl()
{
    return openssl({QStringLiteral("ca"), QStringLiteral("-config"), QDir(m_dir).filePath(QStringLiteral("ca.cnf")),
        QStringLiteral("-gencrl"), QStringLiteral("-out"), QDir(crlFolder()).filePath(QStringLiteral("ca.crl"))});
}
