// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/RevocationLists.h"

#include <cerrno>
#include <dirent.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include "kescl/signature/linux/FileDescriptor.h"
#include "kescl/signature/linux/ResourceShortage.h"

namespace
{

// No revocation list of any real issuer comes near this; a larger file is not read.
constexpr qint64 kMaxCrlFileSize = 64 * 1024 * 1024;

void freeDistributionPoints(STACK_OF(DIST_POINT) * points)
{
    sk_DIST_POINT_pop_free(points, DIST_POINT_free);
}

using DistributionPointsPtr
    = std::unique_ptr<STACK_OF(DIST_POINT), OpenSslDeleter<STACK_OF(DIST_POINT), freeDistributionPoints>>;

/** Signed by issuer's key, in issuer's name, and now between its dates (no next update: no end). */
bool isCurrentListOf(X509_CRL* crl, X509* issuer)
{
    if (X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) != 0) {
        return false;
    }
    EVP_PKEY* key = X509_get0_pubkey(issuer);
    if (!key || X509_CRL_verify(crl, key) != 1) {
        return false;
    }
    const ASN1_TIME* lastUpdate = X509_CRL_get0_lastUpdate(crl);
    const ASN1_TIME* nextUpdate = X509_CRL_get0_nextUpdate(crl);
    return lastUpdate && X509_cmp_current_time(lastUpdate) < 0
        && (!nextUpdate || X509_cmp_current_time(nextUpdate) > 0);
}

/** The http and https addresses of the certificate's distribution points, in their order. */
QStringList distributionPointAddresses(X509* certificate)
{
    QStringList addresses;
    const DistributionPointsPtr points(static_cast<STACK_OF(DIST_POINT)*>(
        X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr)));
    for (int i = 0; points && i < sk_DIST_POINT_num(points.get()); ++i) {
        const DIST_POINT* point = sk_DIST_POINT_value(points.get(), i);
        // A list that another issuer publishes for this one is not looked for.
        if (!point->distpoint || point->distpoint->type != 0 || point->CRLissuer) {
            continue;
        }
        GENERAL_NAMES* names = point->distpoint->name.fullname;
        for (int j = 0; j < sk_GENERAL_NAME_num(names); ++j) {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, j);
            if (name->type != GEN_URI) {
                continue;
            }
            const ASN1_IA5STRING* uri = name->d.uniformResourceIdentifier;
            const QString address = QString::fromLatin1(
                reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)), ASN1_STRING_length(uri));
            if (RevocationListFetcher::isFetchable(QUrl(address, QUrl::StrictMode)) && !addresses.contains(address)
                && addresses.size() < RevocationLists::kMaxAddressesPerCertificate) {
                addresses << address;
            }
        }
    }
    return addresses;
}

/** The current list of issuer among crls that was issued last; null when there is none. */
X509_CRL* newestCurrentListOf(const std::vector<CrlPtr>& crls, X509* issuer)
{
    X509_CRL* newest = nullptr;
    for (const CrlPtr& crl : crls) {
        if (isCurrentListOf(crl.get(), issuer)
            && (!newest
                || ASN1_TIME_compare(X509_CRL_get0_lastUpdate(crl.get()), X509_CRL_get0_lastUpdate(newest)) > 0)) {
            newest = crl.get();
        }
    }
    return newest;
}

/**
 * The files of folder by name, in their order; a folder that cannot be read for want of
 * descriptors or memory is noted as such, a missing one has none.
 */
QStringList folderFiles(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty()) {
        return files;
    }
    DIR* entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries) {
        ResourceShortage::note(errno);
        return files;
    }
    while (const struct dirent* entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) {
            files << QDir(folder).filePath(name);
        }
    }
    ::closedir(entries);
    files.sort();
    return files;
}

CrlPtr copy(X509_CRL* crl)
{
    X509_CRL_up_ref(crl);
    return CrlPtr(crl);
}

} // namespace

RevocationLists::RevocationLists(
    const QString& folder, const RevocationListCache& cache, const RevocationListFetcher& fetcher)
    : m_folder(folder)
    , m_cache(cache)
    , m_fetcher(fetcher)
{
}

std::vector<CrlPtr> RevocationLists::parse(const QByteArray& bytes)
{
    std::vector<CrlPtr> crls;
    if (bytes.isEmpty()) {
        return crls;
    }
    BioPtr pem(BIO_new_mem_buf(bytes.constData(), bytes.size()));
    while (pem) {
        CrlPtr crl(PEM_read_bio_X509_CRL(pem.get(), nullptr, nullptr, nullptr));
        if (!crl) {
            break;
        }
        crls.push_back(std::move(crl));
    }
    if (crls.empty()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        CrlPtr crl(d2i_X509_CRL(nullptr, &p, bytes.size()));
        if (crl) {
            crls.push_back(std::move(crl));
        }
    }
    ResourceShortage::takeOpenSslErrors();
    return crls;
}

CrlsPtr RevocationLists::currentLists(STACK_OF(X509) * chain) const
{
    CrlsPtr found(sk_X509_CRL_new_null());
    const int count = chain ? sk_X509_num(chain) : 0;
    if (!found || count == 0) {
        return found;
    }
    std::vector<CrlPtr> folderLists;
    for (const QString& path : folderFiles(m_folder)) {
        const FileDescriptor fd = FileDescriptor::openRegularFile(path);
        QFile file;
        if (fd.isValid() && file.open(fd.get(), QIODevice::ReadOnly) && file.size() <= kMaxCrlFileSize) {
            for (CrlPtr& crl : parse(file.readAll())) {
                folderLists.push_back(std::move(crl));
            }
        }
    }
    // Each certificate's issuer is the next one; the root issues its own list.
    for (int i = 0; i < count; ++i) {
        X509* certificate = sk_X509_value(chain, i);
        X509* issuer = sk_X509_value(chain, i + 1 < count ? i + 1 : i);
        bool known = false;
        for (int j = 0; j < sk_X509_CRL_num(found.get()) && !known; ++j) {
            known = X509_NAME_cmp(X509_CRL_get_issuer(sk_X509_CRL_value(found.get(), j)), X509_get_subject_name(issuer))
                == 0;
        }
        if (known) {
            continue;
        }
        CrlPtr crl;
        if (X509_CRL* fromFolder = newestCurrentListOf(folderLists, issuer)) {
            crl = copy(fromFolder);
        } else {
            crl = fromDistributionPoints(certificate, issuer);
        }
        if (crl && sk_X509_CRL_push(found.get(), crl.get()) > 0) {
            crl.release();
        }
    }
    return found;
}

CrlPtr RevocationLists::fromDistributionPoints(X509* certificate, X509* issuer) const
{
    const QStringList addresses = distributionPointAddresses(certificate);
    for (const QString& address : addresses) {
        const std::vector<CrlPtr> cached = parse(m_cache.load(address));
        if (X509_CRL* crl = newestCurrentListOf(cached, issuer)) {
            return copy(crl);
        }
    }
    for (const QString& address : addresses) {
        const std::vector<CrlPtr> fetched = parse(m_fetcher.fetch(QUrl(address, QUrl::StrictMode)));
        X509_CRL* crl = newestCurrentListOf(fetched, issuer);
        if (!crl) {
            continue;
        }
        // A list without a next update would never expire from the cache; it serves this check only.
        unsigned char* der = nullptr;
        const int size = i2d_X509_CRL(crl, &der);
        if (X509_CRL_get0_nextUpdate(crl) && size > 0) {
            m_cache.store(address, QByteArray(reinterpret_cast<const char*>(der), size));
        }
        OPENSSL_free(der);
        return copy(crl);
    }
    // A fetch that failed while the process had no descriptor to give may have failed for that.
    if (!addresses.isEmpty()) {
        ResourceShortage::noteWhenNoDescriptor();
    }
    return nullptr;
}
