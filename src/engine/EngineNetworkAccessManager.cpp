// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineNetworkAccessManager.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QWebFrame>

namespace
{

constexpr char PendingUrlProperty[] = "tavEnginePendingUrl";
constexpr char MainUrlProperty[] = "tavEngineMainUrl";
constexpr char StatusProperty[] = "tavEngineHttpStatus";
constexpr char ErrorProperty[] = "tavEngineNetError";

QUrl withoutFragment(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

/** "host:port", "scheme://host:port"; schemes http (the default), socks5 and socks. */
QNetworkProxy proxyFromSwitch(const QString& value)
{
    QString text = value.trimmed();
    // A list of per-scheme proxies: the first entry stands for all.
    text = text.section(QLatin1Char(';'), 0, 0);
    if (text.contains(QLatin1Char('=')) && !text.contains(QLatin1String("://"))) {
        text = text.section(QLatin1Char('='), 1);
    }
    if (!text.contains(QLatin1String("://"))) {
        text.prepend(QLatin1String("http://"));
    }
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty()) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    const QString scheme = url.scheme().toLower();
    const bool socks = scheme.startsWith(QLatin1String("socks"));
    const int port = url.port(socks ? 1080 : 80);
    return QNetworkProxy(
        socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, url.host(), static_cast<quint16>(port));
}

} // namespace

EngineNetworkAccessManager::EngineNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

void EngineNetworkAccessManager::applyProxySwitches(const CefCommandLine& commandLine)
{
    if (commandLine.HasSwitch(L"no-proxy-server")) {
        setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else if (commandLine.HasSwitch(L"proxy-server")) {
        setProxy(proxyFromSwitch(QString::fromStdWString(commandLine.GetSwitchValue(L"proxy-server"))));
    } else if (commandLine.HasSwitch(L"proxy-auto-detect")) {
        // The closest this platform has to detection: what the desktop's settings say.
        setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
}

void EngineNetworkAccessManager::expectMainResource(QWebFrame* frame, const QUrl& url)
{
    frame->setProperty(PendingUrlProperty, withoutFragment(url));
}

EngineNetworkAccessManager::MainResource EngineNetworkAccessManager::mainResource(QWebFrame* frame) const
{
    MainResource result;
    const QVariant url = frame->property(MainUrlProperty);
    result.seen = url.isValid();
    result.url = url.toUrl();
    result.httpStatus = frame->property(StatusProperty).toInt();
    result.error = static_cast<QNetworkReply::NetworkError>(frame->property(ErrorProperty).toInt());
    return result;
}

QNetworkReply* EngineNetworkAccessManager::createRequest(
    Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    QPointer<QWebFrame> frame = qobject_cast<QWebFrame*>(request.originatingObject());
    if (!frame) {
        return reply;
    }
    const QVariant pending = frame->property(PendingUrlProperty);
    if (!pending.isValid() || pending.toUrl() != withoutFragment(request.url())) {
        return reply;
    }
    frame->setProperty(PendingUrlProperty, QVariant());
    frame->setProperty(MainUrlProperty, request.url());
    frame->setProperty(StatusProperty, 0);
    frame->setProperty(ErrorProperty, 0);
    connect(reply, &QNetworkReply::metaDataChanged, frame, [frame, reply]() {
        if (!frame) {
            return;
        }
        frame->setProperty(StatusProperty, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (target.isValid()) {
            // The page follows the redirect with a new request; that one is the main document now.
            frame->setProperty(PendingUrlProperty, withoutFragment(reply->url().resolved(target)));
        }
    });
    connect(reply, &QNetworkReply::finished, frame, [frame, reply]() {
        if (frame && reply->error() != QNetworkReply::NoError) {
            frame->setProperty(ErrorProperty, static_cast<int>(reply->error()));
        }
    });
    return reply;
}

cef_errorcode_t EngineNetworkAccessManager::errorCodeFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return ERR_NONE;
    case QNetworkReply::ConnectionRefusedError:
        return ERR_CONNECTION_REFUSED;
    case QNetworkReply::RemoteHostClosedError:
        return ERR_CONNECTION_CLOSED;
    case QNetworkReply::HostNotFoundError:
        return ERR_NAME_NOT_RESOLVED;
    case QNetworkReply::TimeoutError:
        return ERR_CONNECTION_TIMED_OUT;
    case QNetworkReply::OperationCanceledError:
        return ERR_ABORTED;
    case QNetworkReply::SslHandshakeFailedError:
        return ERR_SSL_PROTOCOL_ERROR;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return ERR_INTERNET_DISCONNECTED;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return ERR_PROXY_CONNECTION_FAILED;
    case QNetworkReply::ContentAccessDenied:
        return ERR_ACCESS_DENIED;
    case QNetworkReply::ContentNotFoundError:
        return ERR_FILE_NOT_FOUND;
    case QNetworkReply::ProtocolUnknownError:
        return ERR_UNKNOWN_URL_SCHEME;
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return ERR_INVALID_RESPONSE;
    default:
        return ERR_FAILED;
    }
}
