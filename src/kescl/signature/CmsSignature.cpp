// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/CmsSignature.h"

#include <climits>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>

#include "kescl/signature/CmsVersionCheck.h"
#include "kescl/signature/MachineSignatureSettings.h"
#include "kescl/signature/OpenSslPointers.h"
#include "kescl/signature/RevocationLists.h"
#include "kescl/signature/linux/ResourceShortage.h"

namespace
{

StorePtr makeTrustStore(const MachineSignatureSettings& trust)
{
    StorePtr store(X509_STORE_new());
    if (!store) {
        return nullptr;
    }
    // The system's certificate folder, looked up by subject hash when a chain needs it rather
    // than the whole bundle parsed for every check.
    X509_LOOKUP* systemFolder = X509_STORE_add_lookup(store.get(), X509_LOOKUP_hash_dir());
    if (!systemFolder || X509_LOOKUP_add_dir(systemFolder, X509_get_default_cert_dir(), X509_FILETYPE_PEM) != 1) {
        return nullptr;
    }
    // A CA file that could not be read for want of descriptors leaves its error in the queue.
    if (!trust.caFile().isEmpty() && QFile::exists(trust.caFile())) {
        X509_STORE_load_file(store.get(), QFile::encodeName(trust.caFile()).constData());
    }
    // The S/MIME purpose would refuse code-signing certificates; the signer's key usages are
    // checked on their own instead.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    return store;
}

/**
 * The chain from signer to a trusted root, through the certificates the signature carries; with
 * crls, every certificate of it must also be shown not revoked by a list of its issuer.
 */
CertificatesPtr verifiedChain(X509_STORE* store, X509* signer, STACK_OF(X509) * carried, STACK_OF(X509_CRL) * crls)
{
    const StoreContextPtr context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store, signer, carried) != 1) {
        return nullptr;
    }
    if (crls) {
        X509_STORE_CTX_set0_crls(context.get(), crls);
        X509_STORE_CTX_set_flags(context.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
    }
    if (X509_verify_cert(context.get()) != 1) {
        return nullptr;
    }
    return CertificatesPtr(X509_STORE_CTX_get1_chain(context.get()));
}

/** The signer's signature over its attributes and the attributes' digest of content, or over content. */
bool signerSignatureHolds(CMS_ContentInfo* cms, CMS_SignerInfo* signerInfo, const unsigned char* content, int size)
{
    if (CMS_signed_get_attr_count(signerInfo) >= 0 && CMS_SignerInfo_verify(signerInfo) != 1) {
        return false;
    }
    BIO* signedBytes = BIO_new_mem_buf(content, size);
    if (!signedBytes) {
        return false;
    }
    // The digests are computed as the bytes are read through the chain.
    BIO* digests = CMS_dataInit(cms, signedBytes);
    if (!digests) {
        BIO_free(signedBytes);
        return false;
    }
    const BioPtr chain(digests);
    char buffer[16384];
    int got = 0;
    do {
        got = BIO_read(chain.get(), buffer, sizeof buffer);
    } while (got > 0);
    return got == 0 && CMS_SignerInfo_verify_content(signerInfo, chain.get()) == 1;
}

bool fitForCodeSigning(X509* certificate)
{
    const uint32_t extensions = X509_get_extension_flags(certificate);
    if ((extensions & EXFLAG_KUSAGE) != 0 && (X509_get_key_usage(certificate) & KU_DIGITAL_SIGNATURE) == 0) {
        return false;
    }
    if ((extensions & EXFLAG_XKUSAGE) == 0) {
        return true;
    }
    return (X509_get_extended_key_usage(certificate) & (XKU_CODE_SIGN | XKU_ANYEKU)) != 0;
}

/**
 * Signature algorithms a signer may name, with the parameters each one allows: a changed name or
 * parameter must not go unnoticed, though the key's own type decides how the signature is checked.
 */
bool knownSignatureAlgorithm(CMS_SignerInfo* signerInfo)
{
    X509_ALGOR* algorithm = nullptr;
    CMS_SignerInfo_get0_algs(signerInfo, nullptr, nullptr, nullptr, &algorithm);
    if (!algorithm) {
        return false;
    }
    const ASN1_OBJECT* oid = nullptr;
    int parameterType = V_ASN1_UNDEF;
    const void* parameter = nullptr;
    X509_ALGOR_get0(&oid, &parameterType, &parameter, algorithm);
    switch (OBJ_obj2nid(oid)) {
    case NID_rsaEncryption:
    case NID_sha256WithRSAEncryption:
    case NID_sha384WithRSAEncryption:
    case NID_sha512WithRSAEncryption:
        return parameterType == V_ASN1_NULL || parameterType == V_ASN1_UNDEF;
    case NID_rsassaPss:
        return parameterType == V_ASN1_SEQUENCE;
    case NID_X9_62_id_ecPublicKey:
    case NID_ecdsa_with_SHA256:
    case NID_ecdsa_with_SHA384:
    case NID_ecdsa_with_SHA512:
    case NID_ED25519:
    case NID_ED448:
        return parameterType == V_ASN1_UNDEF;
    default:
        return false;
    }
}

/** The parts of the signature that the CMS reader takes on trust. */
bool wellFormed(CMS_ContentInfo* cms, const unsigned char* der, std::size_t size)
{
    if (OBJ_obj2nid(CMS_get0_type(cms)) != NID_pkcs7_signed || CMS_is_detached(cms) != 1
        || OBJ_obj2nid(CMS_get0_eContentType(cms)) != NID_pkcs7_data || !hasConsistentCmsVersions(der, size)) {
        return false;
    }
    STACK_OF(CMS_SignerInfo)* signerInfos = CMS_get0_SignerInfos(cms);
    if (!signerInfos || sk_CMS_SignerInfo_num(signerInfos) < 1) {
        return false;
    }
    for (int i = 0; i < sk_CMS_SignerInfo_num(signerInfos); ++i) {
        if (!knownSignatureAlgorithm(sk_CMS_SignerInfo_value(signerInfos, i))) {
            return false;
        }
    }
    return true;
}

bool nameEntry(X509_NAME* name, int nid, QString& text)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0) {
        return false;
    }
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) {
        return false;
    }
    text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return !text.isEmpty();
}

} // namespace

struct CmsSignature::Private
{
    CmsPtr cms;
};

CmsSignature::CmsSignature(const unsigned char* der, std::size_t size)
    : d(std::make_unique<Private>())
{
    if (!der || size == 0 || size > static_cast<std::size_t>(LONG_MAX)) {
        return;
    }
    const unsigned char* p = der;
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(size)));
    // Bytes after the object would be unsigned data that no one checked.
    if (!cms || p != der + size || !wellFormed(cms.get(), der, size)) {
        ResourceShortage::takeOpenSslErrors();
        return;
    }
    d->cms = std::move(cms);
}

CmsSignature::~CmsSignature() = default;

bool CmsSignature::isValid() const
{
    return d->cms != nullptr;
}

bool CmsSignature::verify(const unsigned char* content, std::size_t size, const MachineSignatureSettings& trust,
    const RevocationLists& revocation) const
{
    if (!d->cms || size > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    // The first signer alone decides; others may be of anyone and are not looked at.
    CMS_SignerInfo* signerInfo = nullptr;
    const CertificatesPtr carried(CMS_get1_certs(d->cms.get()));
    X509* signer = firstSigner(carried.get(), &signerInfo);
    bool ok = signer && fitForCodeSigning(signer);
    if (ok) {
        CMS_SignerInfo_set1_signer_cert(signerInfo, signer);
        ok = signerSignatureHolds(d->cms.get(), signerInfo, content, static_cast<int>(size));
    }
    const StorePtr store = ok ? makeTrustStore(trust) : nullptr;
    // Revocation lists are looked for only for a chain that reaches a trusted root without them.
    const CertificatesPtr chain = store ? verifiedChain(store.get(), signer, carried.get(), nullptr) : nullptr;
    if (chain) {
        const CrlsPtr crls = revocation.currentLists(chain.get());
        ok = crls && verifiedChain(store.get(), signer, carried.get(), crls.get()) != nullptr;
    } else {
        ok = false;
    }
    ResourceShortage::takeOpenSslErrors();
    return ok;
}

X509* CmsSignature::firstSigner(STACK_OF(X509) * certificates, CMS_SignerInfo** signerInfo) const
{
    STACK_OF(CMS_SignerInfo)* signerInfos = d->cms ? CMS_get0_SignerInfos(d->cms.get()) : nullptr;
    if (!signerInfos || sk_CMS_SignerInfo_num(signerInfos) < 1) {
        return nullptr;
    }
    CMS_SignerInfo* first = sk_CMS_SignerInfo_value(signerInfos, 0);
    for (int i = 0; certificates && i < sk_X509_num(certificates); ++i) {
        if (CMS_SignerInfo_cert_cmp(first, sk_X509_value(certificates, i)) == 0) {
            if (signerInfo) {
                *signerInfo = first;
            }
            return sk_X509_value(certificates, i);
        }
    }
    return nullptr;
}

bool CmsSignature::firstSignerDisplayName(QString& name) const
{
    name.clear();
    const CertificatesPtr certificates(d->cms ? CMS_get1_certs(d->cms.get()) : nullptr);
    X509* signer = firstSigner(certificates.get(), nullptr);
    bool found = false;
    if (signer) {
        X509_NAME* subject = X509_get_subject_name(signer);
        for (const int nid :
            {NID_commonName, NID_organizationName, NID_organizationalUnitName, NID_pkcs9_emailAddress}) {
            if (nameEntry(subject, nid, name)) {
                found = true;
                break;
            }
        }
    }
    ResourceShortage::takeOpenSslErrors();
    return found;
}
