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

namespace
{

template <typename T, void (*Free)(T*)>
struct OpenSslDeleter
{
    void operator()(T* object) const
    {
        Free(object);
    }
};

using CmsPtr = std::unique_ptr<CMS_ContentInfo, OpenSslDeleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using StorePtr = std::unique_ptr<X509_STORE, OpenSslDeleter<X509_STORE, X509_STORE_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;
using CrlPtr = std::unique_ptr<X509_CRL, OpenSslDeleter<X509_CRL, X509_CRL_free>>;

void freeCertificates(STACK_OF(X509) * certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}

using CertificatesPtr = std::unique_ptr<STACK_OF(X509), OpenSslDeleter<STACK_OF(X509), freeCertificates>>;

void freeCertificateList(STACK_OF(X509) * certificates)
{
    sk_X509_free(certificates);
}

using CertificateListPtr = std::unique_ptr<STACK_OF(X509), OpenSslDeleter<STACK_OF(X509), freeCertificateList>>;

// No revocation list of any real issuer comes near this; a larger file is not read.
constexpr qint64 kMaxCrlFileSize = 64 * 1024 * 1024;

/** Adds every revocation list of one file, PEM (several kAllowed) or DER; the count added. */
int addCrlFile(X509_STORE* store, const QString& path)
{
    QFile file(path);
    if (file.size() > kMaxCrlFileSize || !file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray bytes = file.readAll();
    int added = 0;
    BioPtr pem(BIO_new_mem_buf(bytes.constData(), bytes.size()));
    while (pem) {
        CrlPtr crl(PEM_read_bio_X509_CRL(pem.get(), nullptr, nullptr, nullptr));
        if (!crl) {
            break;
        }
        added += X509_STORE_add_crl(store, crl.get()) == 1 ? 1 : 0;
    }
    if (added == 0) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        CrlPtr crl(d2i_X509_CRL(nullptr, &p, bytes.size()));
        if (crl && X509_STORE_add_crl(store, crl.get()) == 1) {
            added = 1;
        }
    }
    return added;
}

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
    if (!trust.caFile().isEmpty() && QFile::exists(trust.caFile())) {
        X509_STORE_load_file(store.get(), QFile::encodeName(trust.caFile()).constData());
    }
    if (!trust.crlFolder().isEmpty()) {
        const QDir folder(trust.crlFolder());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
            addCrlFile(store.get(), folder.filePath(name));
        }
    }
    // Every certificate of every chain, the trusted root included, needs a current revocation
    // list of its issuer; without one its state is unknown, and that fails the check.
    X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
    // The S/MIME purpose that CMS assumes would refuse code-signing certificates; the key
    // usage is checked below instead.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    return store;
}

bool fitForCodeSigning(X509* certificate)
{
    if ((X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) == 0) {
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
        ERR_clear_error();
        return;
    }
    d->cms = std::move(cms);
}

CmsSignature::~CmsSignature() = default;

bool CmsSignature::isValid() const
{
    return d->cms != nullptr;
}

bool CmsSignature::verify(const unsigned char* content, std::size_t size, const MachineSignatureSettings& trust) const
{
    if (!d->cms || size > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    const StorePtr store = makeTrustStore(trust);
    BioPtr signedBytes(BIO_new_mem_buf(content, static_cast<int>(size)));
    bool ok = store && signedBytes
        && CMS_verify(d->cms.get(), nullptr, store.get(), signedBytes.get(), nullptr, CMS_BINARY) == 1;
    if (ok) {
        const CertificateListPtr signers(CMS_get0_signers(d->cms.get()));
        ok = signers && sk_X509_num(signers.get()) > 0;
        for (int i = 0; ok && i < sk_X509_num(signers.get()); ++i) {
            ok = fitForCodeSigning(sk_X509_value(signers.get(), i));
        }
    }
    ERR_clear_error();
    return ok;
}

bool CmsSignature::firstSignerDisplayName(QString& name) const
{
    name.clear();
    if (!d->cms) {
        return false;
    }
    STACK_OF(CMS_SignerInfo)* signerInfos = CMS_get0_SignerInfos(d->cms.get());
    if (!signerInfos || sk_CMS_SignerInfo_num(signerInfos) < 1) {
        return false;
    }
    CMS_SignerInfo* first = sk_CMS_SignerInfo_value(signerInfos, 0);
    const CertificatesPtr certificates(CMS_get1_certs(d->cms.get()));
    X509* signer = nullptr;
    for (int i = 0; certificates && i < sk_X509_num(certificates.get()); ++i) {
        if (CMS_SignerInfo_cert_cmp(first, sk_X509_value(certificates.get(), i)) == 0) {
            signer = sk_X509_value(certificates.get(), i);
            break;
        }
    }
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
    ERR_clear_error();
    return found;
}
