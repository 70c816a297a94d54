// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/RevocationListFetcher.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace
{

struct Ipv4Block
{
    quint32 base;
    int bits;
};

// Loopback, this network, the private, shared and link-local networks, and the blocks reserved
// for protocols, documentation, benchmarks, multicast and the future.
constexpr Ipv4Block kNonPublicIpv4[] = {
    {0x00000000, 8},
    {0x0A000000, 8},
    {0x64400000, 10},
    {0x7F000000, 8},
    {0xA9FE0000, 16},
    {0xAC100000, 12},
    {0xC0000000, 24},
    {0xC0000200, 24},
    {0xC0586300, 24},
    {0xC0A80000, 16},
    {0xC6120000, 15},
    {0xC6336400, 24},
    {0xCB007100, 24},
    {0xE0000000, 4},
    {0xF0000000, 4},
};

/** An address any host on the internet may have: not one of this machine or of a local network. */
bool isPublic(const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4) {
        for (const Ipv4Block& block : kNonPublicIpv4) {
            const quint32 mask = ~quint32(0) << (32 - block.bits);
            if ((ipv4 & mask) == block.base) {
                return false;
            }
        }
        return true;
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol) {
        return false;
    }
    // Global unicast only, without the documentation block.
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    const bool globalUnicast = (ipv6[0] & 0xE0) == 0x20;
    const bool documentation = ipv6[0] == 0x20 && ipv6[1] == 0x01 && ipv6[2] == 0x0D && ipv6[3] == 0xB8;
    return globalUnicast && !documentation;
}

int portOf(const QUrl& url)
{
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

/** One transfer with its redirects, made and run on the fetching thread. */
class Transfer
{
public:
    Transfer(const RevocationListFetcher::Limits& limits, const QList<QSslCertificate>& extraCaCertificates)
        : m_limits(limits)
        , m_extraCaCertificates(extraCaCertificates)
    {
    }

    QByteArray run(const QUrl& url)
    {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        deadline.start(m_limits.time);
        m_first = url;
        request(url);
        // A quit before exec() would be lost.
        if (!m_ended) {
            m_loop.exec();
        }
        // Gone unfinished: the time is up.
        if (m_reply) {
            end(false);
        }
        return m_succeeded ? m_body : QByteArray();
    }

private:
    /**
     * Asks for url; with a pinned address, at that address, so that the name's owner cannot
     * answer Qt's own look-up with another one than was checked.
     */
    void request(const QUrl& url, const QHostAddress& pinned = QHostAddress())
    {
        QUrl wire = url;
        if (!pinned.isNull()) {
            wire.setHost(pinned.toString());
        }
        QNetworkRequest request(wire);
        if (!pinned.isNull()) {
            QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
            if (url.port() != -1) {
                host += ':' + QByteArray::number(url.port());
            }
            request.setRawHeader("Host", host);
        }
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (!m_extraCaCertificates.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_extraCaCertificates);
            request.setSslConfiguration(tls);
        }
        m_body.clear();
        m_url = url;
        m_reply = m_manager.get(request);
        QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [this]() {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_limits.maxBytes) {
                end(false);
            }
        });
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this]() { readBody(); });
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this]() { finished(); });
    }

    void readBody()
    {
        if (!m_reply) {
            return;
        }
        const qint64 room = m_limits.maxBytes - m_body.size();
        m_body += m_reply->read(room + 1);
        if (m_body.size() > m_limits.maxBytes) {
            end(false);
        }
    }

    void finished()
    {
        if (!m_reply) {
            return;
        }
        readBody();
        if (!m_reply) {
            return;
        }
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect) {
            end(m_reply->error() == QNetworkReply::NoError && status == 200);
            return;
        }
        // Qt's own parse of the header drops relative addresses.
        const QUrl location = QUrl::fromEncoded(m_reply->rawHeader("Location"), QUrl::StrictMode);
        const QUrl target = location.isEmpty() ? QUrl() : m_url.resolved(location);
        release();
        if (++m_redirects > m_limits.maxRedirects || !RevocationListFetcher::isFetchable(target)) {
            end(false);
            return;
        }
        followRedirect(target);
    }

    void followRedirect(const QUrl& target)
    {
        lookUp(m_first.host(), [this, target](const QList<QHostAddress>& firstAddresses) {
            lookUp(target.host(), [this, target, firstAddresses](const QList<QHostAddress>& targetAddresses) {
                // In the clear a name is asked for at one address of it that may be reached, and
                // only there; over TLS Qt picks the address, so each must be one that may be.
                QHostAddress literal;
                const bool pinned
                    = !literal.setAddress(target.host()) && target.scheme().toLower() == QLatin1String("http");
                QList<QHostAddress> usable;
                for (const QHostAddress& address : targetAddresses) {
                    if (RevocationListFetcher::mayRedirect(m_first, firstAddresses, target, {address})) {
                        usable << address;
                    }
                }
                if (usable.isEmpty() || (!pinned && usable.size() != targetAddresses.size())) {
                    qWarning("Revocation list fetch from %s: redirect to %s refused, it leads where the first "
                             "address did not",
                        qUtf8Printable(m_first.toDisplayString()), qUtf8Printable(target.toDisplayString()));
                    end(false);
                    return;
                }
                request(target, pinned ? usable.first() : QHostAddress());
            });
        });
    }

    /** The addresses of host (none when it cannot be looked up), given to then on this thread. */
    void lookUp(const QString& host, const std::function<void(const QList<QHostAddress>&)>& then)
    {
        QHostAddress literal;
        if (literal.setAddress(host)) {
            then({literal});
            return;
        }
        QHostInfo::lookupHost(host, &m_lookups, [this, then](const QHostInfo& info) {
            if (!m_ended) {
                then(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
            }
        });
    }

    /** Lets go of the current reply, unfinished or not. */
    void release()
    {
        if (QNetworkReply* reply = std::exchange(m_reply, nullptr)) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }

    void end(bool succeeded)
    {
        release();
        m_succeeded = succeeded;
        m_ended = true;
        m_loop.quit();
    }

    const RevocationListFetcher::Limits m_limits;
    const QList<QSslCertificate> m_extraCaCertificates;
    QEventLoop m_loop;
    // Look-ups still under way when the transfer ends report to nobody.
    QObject m_lookups;
    QNetworkAccessManager m_manager;
    QUrl m_first;
    QNetworkReply* m_reply = nullptr;
    QUrl m_url;
    QByteArray m_body;
    int m_redirects = 0;
    bool m_succeeded = false;
    bool m_ended = false;
};

} // namespace

RevocationListFetcher::RevocationListFetcher(const Limits& limits, const QList<QSslCertificate>& extraCaCertificates)
    : m_limits(limits)
    , m_extraCaCertificates(extraCaCertificates)
{
}

bool RevocationListFetcher::isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool RevocationListFetcher::mayRedirect(
    const QUrl& from, const QList<QHostAddress>& fromAddresses, const QUrl& to, const QList<QHostAddress>& toAddresses)
{
    if (toAddresses.isEmpty()) {
        return false;
    }
    for (const QHostAddress& address : toAddresses) {
        if (isPublic(address)) {
            continue;
        }
        const bool firstOne = std::any_of(fromAddresses.begin(), fromAddresses.end(),
            [&address](const QHostAddress& a) { return a.isEqual(address, QHostAddress::ConvertV4MappedToIPv4); });
        if (!firstOne || portOf(to) != portOf(from)) {
            return false;
        }
    }
    return true;
}

QByteArray RevocationListFetcher::fetch(const QUrl& url) const
{
    if (!isFetchable(url)) {
        return {};
    }
    // A plain thread, joined: the caller sees the body through the join and nothing else.
    QByteArray body;
    std::thread thread;
    try {
        thread = std::thread([this, &url, &body]() {
            Transfer transfer(m_limits, m_extraCaCertificates);
            body = transfer.run(url);
        });
    } catch (const std::system_error& error) {
        // Out of threads: no list, as when the server cannot be reached.
        qWarning("Revocation list fetch from %s not started: %s", qUtf8Printable(url.toDisplayString()), error.what());
        return {};
    }
    thread.join();
    return body;
}
