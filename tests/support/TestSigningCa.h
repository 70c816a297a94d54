// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/**
 * A certificate authority of a test's own, made with the openssl command line in a folder the test
 * gives: it issues code-signing certificates, revokes them, publishes its revocation list and signs
 * files with the project's signing tool, and writes machine settings files that trust it.
 */
class TestSigningCa
{
public:
    struct Signer
    {
        QString key;
        QString certificate;
    };

    /** Makes the root certificate and an empty revocation list in dir. */
    explicit TestSigningCa(const QString& dir);

    bool isValid() const;
    /** A new key and a code-signing certificate for commonName with that serial; empty on failure. */
    Signer issue(const QString& commonName, int serial);
    /** Revokes the certificate and publishes a new revocation list. */
    bool revoke(const Signer& signer);
    /** Signs file into output with scripts/sign-file; several signers sign one signature. */
    bool sign(const QString& file, const QString& output, const QList<Signer>& signers) const;

    QString caFile() const;
    QString crlFolder() const;
    /**
     * A machine settings file at path that trusts this authority, its revocation lists taken from
     * crlFolder (this authority's when empty), with the line NoSignatureCheck=switchValue unless
     * switchValue is empty. Mode 0644.
     */
    bool writeMachineSettings(
        const QString& path, const QString& switchValue = {}, const QString& crlFolder = {}) const;

    /** Runs openssl with the arguments; true when it exits with 0. */
    static bool openssl(const QStringList& arguments);

private:
    bool publishCrl();

    QString m_dir;
    bool m_valid = false;
};
