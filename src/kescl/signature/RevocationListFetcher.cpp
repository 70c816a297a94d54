// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/RevocationListFetcher.h"

#include <thread>
#include <utility>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace
{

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
    void request(const QUrl& url)
    {
        QNetworkRequest request(url);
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
        request(target);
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
    QNetworkAccessManager m_manager;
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

QByteArray RevocationListFetcher::fetch(const QUrl& url) const
{
    if (!isFetchable(url)) {
        return {};
    }
    // A plain thread, joined: the caller sees the body through the join and nothing else.
    QByteArray body;
    std::thread thread([this, &url, &body]() {
        Transfer transfer(m_limits, m_extraCaCertificates);
        body = transfer.run(url);
    });
    thread.join();
    return body;
}
