// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <memory>
#include <openssl/cms.h>

#include <QString>

class MachineSignatureSettings;
class RevocationLists;

/**
 * A detached CMS (PKCS#7) signature in DER, with the certificates it carries: verified over the
 * signed bytes against the trusted certificates, and asked for the name of its first signer.
 * Stateless apart from the parsed signature; safe to use on any thread.
 */
class CmsSignature
{
public:
    /** Parses der; isValid() is false unless it is exactly one detached CMS signed-data object. */
    CmsSignature(const unsigned char* der, std::size_t size);
    ~CmsSignature();
    CmsSignature(const CmsSignature&) = delete;
    CmsSignature& operator=(const CmsSignature&) = delete;

    bool isValid() const;

    /**
     * True when the first signer's signature covers exactly content, its certificate allows
     * digital signatures and code signing and chains to a certificate of the system trust store
     * or of the configured CA file, and no certificate of that chain is revoked: revocation
     * gives a current list of each issuer, as an unknown revocation state fails too. Other
     * signers are not looked at.
     */
    bool verify(const unsigned char* content, std::size_t size, const MachineSignatureSettings& trust,
        const RevocationLists& revocation) const;

    /**
     * The simple display name of the first signer's certificate, found among the certificates the
     * signature carries by issuer and serial number: its common name, else its organization, its
     * organizational unit or its e-mail address. False when there is no such certificate or name.
     */
    bool firstSignerDisplayName(QString& name) const;

private:
    /** The certificate of the first signer among certificates, and that signer's information. */
    X509* firstSigner(STACK_OF(X509) * certificates, CMS_SignerInfo** signerInfo) const;

    struct Private;
    std::unique_ptr<Private> d;
};
