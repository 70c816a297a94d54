// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "TestSigningCa.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace
{
// True only when the file opens truncated and takes every byte; empty contents leave an empty
// file.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}
} // namespace

// Builds a root CA: a self-signed certificate with an unencrypted key, valid 30 days, allowed to
// sign certificates and CRLs. The folder, the openssl ca files, the key and certificate, and then
// the first CRL are made in that order, and each step runs only if the one before succeeded.
TestSigningCa::TestSigningCa(const QString& dir)
    : m_dir(dir)
    , m_crlFolder(QDir(dir).filePath(QStringLiteral("crl")))
{
    // Set before the steps, so caFile() names the path even when they fail.
    m_rootCaFile = file(QStringLiteral("ca.pem"));
    m_valid = QDir().mkpath(m_crlFolder) && prepareFolder(QStringLiteral("ca.crl"))
        && openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
            file(QStringLiteral("ca.key")), QStringLiteral("-out"), file(QStringLiteral("ca.pem")),
            QStringLiteral("-subj"), QStringLiteral("/CN=Tavdesk Test Signing CA"), QStringLiteral("-days"),
            QStringLiteral("30"), QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
            QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && publishCrl();
}

// The intermediate shares the parent's CRL folder and root file. The parent issues its certificate
// straight into this folder's ca.key and ca.pem, which is what authority() names, and the serial
// also names its CRL: serial 7 gives "intermediate-7.crl". The parent's distribution point, if
// set, goes into the certificate.
TestSigningCa::TestSigningCa(const QString& dir, TestSigningCa& parent, int serial)
    : m_dir(dir)
    , m_rootCaFile(parent.caFile())
    , m_crlFolder(parent.crlFolder())
    , m_intermediate(true)
{
    m_valid = parent.isValid() && QDir().mkpath(dir) && prepareFolder(QStringLiteral("intermediate-%1.crl").arg(serial))
        && parent.issueCertificate(QStringLiteral("Tavdesk Test Intermediate CA %1").arg(serial), serial,
            QStringLiteral("basicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"),
            authority())
        && publishCrl();
}

bool TestSigningCa::isValid() const
{
    return m_valid;
}

// Files are named by serial, so serial 3 gives leaf-3.key and leaf-3.pem, and reusing a serial
// overwrites them. keyUsage follows "critical,", e.g. "digitalSignature". On failure an empty
// Signer is returned.
TestSigningCa::Signer TestSigningCa::issue(const QString& commonName, int serial, const QString& keyUsage)
{
    const QString base = file(QStringLiteral("leaf-%1").arg(serial));
    const Signer signer {base + QStringLiteral(".key"), base + QStringLiteral(".pem")};
    const QString extensions = QStringLiteral("basicConstraints = critical,CA:FALSE\nkeyUsage = critical,%1\n"
                                              "extendedKeyUsage = codeSigning\n")
                                   .arg(keyUsage);
    return issueCertificate(commonName, serial, extensions, signer) ? signer : Signer {};
}

void TestSigningCa::setDistributionPoint(const QString& url)
{
    m_distributionPoint = url;
}

// Both dates go to openssl ca as given; an empty one is left to openssl, which takes the next
// update from default_crl_days (30) in ca.cnf.
bool TestSigningCa::writeCrl(const QString& path, const QString& lastUpdate, const QString& nextUpdate) const
{
    QStringList arguments {QStringLiteral("ca"), QStringLiteral("-config"), file(QStringLiteral("ca.cnf")),
        QStringLiteral("-gencrl"), QStringLiteral("-out"), path};
    if (!lastUpdate.isEmpty()) {
        arguments << QStringLiteral("-crl_lastupdate") << lastUpdate;
    }
    if (!nextUpdate.isEmpty()) {
        arguments << QStringLiteral("-crl_nextupdate") << nextUpdate;
    }
    return openssl(arguments);
}

QString TestSigningCa::crlFile() const
{
    return QDir(m_crlFolder).filePath(m_crlName);
}

// openssl ca marks the certificate revoked in this CA's index.txt, and the CRL is then published
// again to include it.
bool TestSigningCa::revoke(const Signer& signer)
{
    return openssl({QStringLiteral("ca"), QStringLiteral("-config"), file(QStringLiteral("ca.cnf")),
               QStringLiteral("-revoke"), signer.certificate})
        && publishCrl();
}

// Paths only: this CA's own key and certificate in its folder.
TestSigningCa::Signer TestSigningCa::authority() const
{
    return {file(QStringLiteral("ca.key")), file(QStringLiteral("ca.pem"))};
}

// Arguments run "-o output", then "-c" with this CA's certificate for an intermediate, then the
// input, then a key and certificate pair per signer. stderr is forwarded, and the limit is 60
// seconds.
bool TestSigningCa::sign(const QString& file, const QString& output, const QList<Signer>& signers) const
{
    QStringList arguments {QStringLiteral("-o"), output};
    if (m_intermediate) {
        arguments << QStringLiteral("-c") << authority().certificate;
    }
    arguments << file;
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
    return m_rootCaFile;
}

QString TestSigningCa::crlFolder() const
{
    return m_crlFolder;
}

bool TestSigningCa::writeMachineSettings(
    const QString& path, const QString& switchValue, const QString& crlFolder) const
{
    // INI text in which an empty crlFolder means this CA's own folder; switchValue is written as
    // given, and left out when empty. Mode 0644 lets other users read the file.
    QByteArray text = "# machine settings of a test\n[General]\nSignatureCaFile=" + QFile::encodeName(caFile())
        + "\nSignatureCrlFolder=" + QFile::encodeName(crlFolder.isEmpty() ? this->crlFolder() : crlFolder) + "\n";
    if (!switchValue.isEmpty()) {
        text += "NoSignatureCheck=" + switchValue.toUtf8() + "\n";
    }
    return writeFile(path, text)
        && QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// stdout is discarded and stderr forwarded to the test's output. A timeout after 60 seconds, a
// crash or a nonzero exit gives false.
bool TestSigningCa::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Writes the files openssl ca needs for this folder. index.txt is reset to empty and crlnumber to
// 01, so each CA folder keeps its own revocations and CRL numbering.
bool TestSigningCa::prepareFolder(const QString& crlName)
{
    m_crlName = crlName;
    const QByteArray dir = QFile::encodeName(m_dir);
    const QByteArray config = "[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = " + dir
        + "/index.txt\ncrlnumber = " + dir + "/crlnumber\ncertificate = " + dir + "/ca.pem\nprivate_key = " + dir
        + "/ca.key\ndefault_md = sha256\ndefault_crl_days = 30\n";
    return writeFile(file(QStringLiteral("index.txt")), {}) && writeFile(file(QStringLiteral("crlnumber")), "01\n")
        && writeFile(file(QStringLiteral("ca.cnf")), config);
}

// Makes a new key and request for the subject, then signs it with this CA's ca.pem and ca.key: the
// given serial, 30 days, SHA-256 and the [issued] extensions. The .csr and .ext files lie next to
// the certificate, and the distribution point URI is appended when one is set.
bool TestSigningCa::issueCertificate(
    const QString& subject, int serial, const QString& extensions, const Signer& signer)
{
    const QString request = signer.certificate + QStringLiteral(".csr");
    const QString extensionFile = signer.certificate + QStringLiteral(".ext");
    QByteArray section = "[issued]\n" + extensions.toUtf8();
    if (!m_distributionPoint.isEmpty()) {
        section += "crlDistributionPoints = URI:" + m_distributionPoint.toUtf8() + "\n";
    }
    return writeFile(extensionFile, section)
        && openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), signer.key,
            QStringLiteral("-out"), request, QStringLiteral("-subj"), QStringLiteral("/CN=") + subject})
        && openssl(
            {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request, QStringLiteral("-CA"),
                file(QStringLiteral("ca.pem")), QStringLiteral("-CAkey"), file(QStringLiteral("ca.key")),
                QStringLiteral("-set_serial"), QString::number(serial), QStringLiteral("-days"), QStringLiteral("30"),
                QStringLiteral("-sha256"), QStringLiteral("-extfile"), extensionFile, QStringLiteral("-extensions"),
                QStringLiteral("issued"), QStringLiteral("-out"), signer.certificate});
}

bool TestSigningCa::publishCrl()
{
    // Overwrites crlFile(); the root and its intermediates publish side by side in one folder
    // under different names.
    return writeCrl(crlFile());
}

QString TestSigningCa::file(const QString& name) const
{
    // Resolves a name inside this CA's own folder.
    return QDir(m_dir).filePath(name);
}
