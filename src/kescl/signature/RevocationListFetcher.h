// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <chrono>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

/** How far one fetch of a revocation list may go. */
struct RevocationListFetchLimits
{
    /** For the whole transfer, redirects included. */
    std::chrono::milliseconds time {std::chrono::seconds(15)};
    qint64 maxBytes = 16 * 1024 * 1024;
    int maxRedirects = 3;
};

/**
 * Downloads a revocation list from a certificate's distribution point over HTTP or HTTPS, within
 * a hard time limit and a byte cap. The transfer runs on a thread of its own, so the caller may be
 * any thread, with or without an event loop, and none of the caller's events run meanwhile.
 */
class RevocationListFetcher
{
public:
    using Limits = RevocationListFetchLimits;

    /** HTTPS servers must show a certificate of the system's store or of extraCaCertificates. */
    explicit RevocationListFetcher(
        const Limits& limits = Limits(), const QList<QSslCertificate>& extraCaCertificates = {});

    /** Whether url may be fetched at all: an http or https address with a host. */
    static bool isFetchable(const QUrl& url);

    /**
     * Whether a redirect from the first request (from, whose host has fromAddresses) may go to to
     * (whose host has toAddresses): each address of to must be public, or be one of the first
     * request's on the same port. A server that answers a certificate's address must not lead the
     * fetch into this machine or its local networks where the certificate did not point.
     */
    static bool mayRedirect(const QUrl& from, const QList<QHostAddress>& fromAddresses, const QUrl& to,
        const QList<QHostAddress>& toAddresses);

    /**
     * The body of a 200 answer for url, after at most maxRedirects redirects to http or https
     * addresses that mayRedirect allows; empty on any failure, a body over the cap, a transfer over
     * the time limit or a thread that cannot be started. Blocks the calling thread until then.
     */
    QByteArray fetch(const QUrl& url) const;

private:
    Limits m_limits;
    QList<QSslCertificate> m_extraCaCertificates;
};
