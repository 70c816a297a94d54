// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/**
 * A certificate authority of a test's own, made with the openssl command line in a folder the test
 * gives: a root, or an intermediate issued by another of these. It issues code-signing
 * certificates, revokes certificates, publishes its revocation list into the root's folder of
 * lists, signs files with the project's signing tool (an intermediate adds its certificate to
 * the signature), and writes machine settings files that trust the root. Certificates it issues
 * may name where its revocation list is published.
 */
class TestSigningCa
{
public:
    struct Signer
    {
        QString key;
        QString certificate;
    };

    /** A root: its certificate and an empty revocation list in dir. */
    explicit TestSigningCa(const QString& dir);
    /** An intermediate issued by parent with that serial, with an empty revocation list. */
    TestSigningCa(const QString& dir, TestSigningCa& parent, int serial);

    bool isValid() const;
    /**
     * A new key and a code-signing certificate for commonName with that serial and key usage;
     * empty on failure.
     */
    Signer issue(const QString& commonName, int serial, const QString& keyUsage = QStringLiteral("digitalSignature"));
    /** Certificates issued from now on name url as the distribution point of this CA's list. */
    void setDistributionPoint(const QString& url);
    /** Writes a revocation list of this CA to path; empty dates (YYYYMMDDHHMMSSZ) mean now and 30 days on. */
    bool writeCrl(const QString& path, const QString& lastUpdate = {}, const QString& nextUpdate = {}) const;
    /** This CA's current revocation list, as published. */
    QString crlFile() const;
    /** Revokes the certificate and publishes a new revocation list. */
    bool revoke(const Signer& signer);
    /** This authority's own key and certificate, for its issuer to revoke. */
    Signer authority() const;
    /** Signs file into output with scripts/sign-file; several signers sign one signature. */
    bool sign(const QString& file, const QString& output, const QList<Signer>& signers) const;

    /** The root's certificate, the one machine settings trust. */
    QString caFile() const;
    QString crlFolder() const;
    /**
     * A machine settings file at path that trusts the root, its revocation lists taken from
     * crlFolder (the root's folder when empty), with the line NoSignatureCheck=switchValue unless
     * switchValue is empty. Mode 0644.
     */
    bool writeMachineSettings(
        const QString& path, const QString& switchValue = {}, const QString& crlFolder = {}) const;

    /** Runs openssl with the arguments; true when it exits with 0. */
    static bool openssl(const QStringList& arguments);

private:
    bool prepareFolder(const QString& crlName);
    bool issueCertificate(const QString& subject, int serial, const QString& extensions, const Signer& signer);
    bool publishCrl();
    QString file(const QString& name) const;

    QString m_dir;
    QString m_rootCaFile;
    QString m_crlFolder;
    QString m_crlName;
    QString m_distributionPoint;
    bool m_intermediate = false;
    bool m_valid = false;
};
