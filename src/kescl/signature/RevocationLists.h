// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

#include "kescl/signature/OpenSslPointers.h"
#include "kescl/signature/RevocationListFetcher.h"
#include "kescl/signature/linux/RevocationListCache.h"

/**
 * Finds a current revocation list of each issuer along a chain: the administrator's folder wins
 * when it holds one; else a list cached from the certificate's distribution points; else one
 * fetched from them, which is then cached until its next update. A list counts only when its
 * issuer's key signed it and now lies between its dates. Only for a chain already verified up to
 * a trusted root, so that no certificate of an unknown maker sends anyone to its addresses.
 */
class RevocationLists
{
public:
    /** Most distribution point addresses tried for one certificate. */
    static constexpr int kMaxAddressesPerCertificate = 2;

    RevocationLists(const QString& folder, const RevocationListCache& cache, const RevocationListFetcher& fetcher);

    /**
     * The lists for chain, signer first and trusted root last; an issuer for whom none was found
     * has none, so that the chain's revocation state stays unknown.
     */
    CrlsPtr currentLists(STACK_OF(X509) * chain) const;

    /** Every list of a file, PEM (several allowed) or DER, or of bytes fetched. */
    static std::vector<CrlPtr> parse(const QByteArray& bytes);

private:
    CrlPtr fromDistributionPoints(X509* certificate, X509* issuer) const;

    QString m_folder;
    const RevocationListCache& m_cache;
    const RevocationListFetcher& m_fetcher;
};
