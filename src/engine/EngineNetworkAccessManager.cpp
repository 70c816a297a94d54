// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineNetworkAccessManager.h"

#include <memory>

#include <QBuffer>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QTimer>
#include <QWebFrame>

#include "engine/CefEngineApi.h"
#include "engine/Engine.h"
#include "engine/EngineBrowser.h"
#include "engine/EnginePage.h"
#include "engine/EngineRequestCallback.h"
#include "engine/EngineRequestConversion.h"
#include "engine/EngineResourceExchange.h"
#include "engine/EngineResourceJob.h"
#include "engine/EngineResourceReply.h"
#include "engine/EngineTask.h"

namespace
{

constexpr char kPendingUrlProperty[] = "tavEnginePendingUrl";
constexpr char kMainUrlProperty[] = "tavEngineMainUrl";
constexpr char kStatusProperty[] = "tavEngineHttpStatus";
constexpr char kErrorProperty[] = "tavEngineNetError";
constexpr char kStalledProperty[] = "tavEngineStalled";
constexpr char kUnsafePortProperty[] = "tavEngineUnsafePort";
// How long a request to the network may go without receiving anything before it fails as timed
// out, so that a server that takes the connection and never answers cannot hold a page for ever.
constexpr int kStalledRequestTimeoutMs = 60000;
// How long a page waits for a resource-load veto put off by the application, and for the whole
// answer of a synchronous request, before the request fails.
constexpr int kDeferredAnswerTimeoutMs = 30000;

int stalledRequestTimeoutMs()
{
    // Tests shorten the wait rather than sit through a minute.
    bool ok = false;
    const int shortened = qEnvironmentVariableIntValue("TAV_ENGINE_STALL_TIMEOUT_MS", &ok);
    return ok && shortened > 0 ? shortened : kStalledRequestTimeoutMs;
}

/** Ends reply as timed out once nothing has moved either way for the engine's time-out. */
void endWhenStalled(QNetworkReply* reply)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(stalledRequestTimeoutMs());
    const auto moved = [timer]() {
        timer->start();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, moved);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, moved);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, moved);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, reply, [reply]() {
        reply->setProperty(kStalledProperty, true);
        reply->abort();
    });
    timer->start();
}

bool isPreflight(QNetworkAccessManager::Operation op, const QNetworkRequest& request)
{
    return op == QNetworkAccessManager::CustomOperation
        && request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "OPTIONS"
        && request.hasRawHeader("Access-Control-Request-Method");
}

EngineBrowser* browserOf(QWebFrame* frame)
{
    auto* page = frame ? qobject_cast<EnginePage*>(frame->page()) : nullptr;
    return page ? page->browser() : nullptr;
}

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

bool isLoopback(const QString& host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!address.isNull() && address.isLoopback());
}

/** "scheme://host:port" of url, the port always spelt out; empty for a URL without a host. */
QString originKey(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (url.host().isEmpty()) {
        return QString();
    }
    const int port = url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

/**
 * The referrer a request may carry, as browsers send it by default: the whole page address to
 * its own origin, only the origin to others, nothing from a secure page to an insecure address.
 * A page address can hold what only its site may know, such as the installation id.
 */
QNetworkRequest withReferrerPolicy(const QNetworkRequest& request)
{
    const QByteArray referrer = request.rawHeader("Referer");
    if (referrer.isEmpty()) {
        return request;
    }
    const QUrl from = QUrl::fromEncoded(referrer);
    const QUrl to = request.url();
    QNetworkRequest trimmed = request;
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        && to.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) != 0) {
        trimmed.setRawHeader("Referer", QByteArray());
        return trimmed;
    }
    const QString origin = originKey(from);
    if (origin.isEmpty() || origin != originKey(to)) {
        trimmed.setRawHeader("Referer",
            origin.isEmpty()
                ? QByteArray()
                : from.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                        .toEncoded()
                    + '/');
    }
    return trimmed;
}

/**
 * The engine's proxy choice: the system's settings, one fixed proxy, or none. Loopback hosts are
 * always reached directly, as a browser does.
 */
class EngineProxyFactory : public QNetworkProxyFactory
{
public:
    explicit EngineProxyFactory(const QNetworkProxy& fixed = QNetworkProxy(QNetworkProxy::DefaultProxy))
        : m_fixed(fixed)
    {
    }

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        if (isLoopback(query.peerHostName())) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        if (m_fixed.type() != QNetworkProxy::DefaultProxy) {
            return {m_fixed};
        }
        return systemProxyForQuery(query);
    }

private:
    QNetworkProxy m_fixed;
};

} // namespace

EngineNetworkAccessManager::EngineNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
    setProxyFactory(new EngineProxyFactory());
}

void EngineNetworkAccessManager::applyProxySwitches(const CefCommandLine& commandLine)
{
    if (commandLine.HasSwitch(L"no-proxy-server")) {
        setProxyFactory(new EngineProxyFactory(QNetworkProxy(QNetworkProxy::NoProxy)));
    } else if (commandLine.HasSwitch(L"proxy-server")) {
        setProxyFactory(new EngineProxyFactory(
            proxyFromSwitch(QString::fromStdWString(commandLine.GetSwitchValue(L"proxy-server")))));
    } else {
        // Without a switch, and for "proxy-auto-detect", whose closest match here is what the
        // desktop's settings say: the system's proxy.
        setProxyFactory(new EngineProxyFactory());
    }
}

void EngineNetworkAccessManager::expectMainResource(QWebFrame* frame, const QUrl& url)
{
    frame->setProperty(kPendingUrlProperty, withoutFragment(url));
    frame->setProperty(kUnsafePortProperty, false);
}

void EngineNetworkAccessManager::noteUnsafePort(QWebFrame* frame)
{
    if (frame) {
        frame->setProperty(kUnsafePortProperty, true);
    }
}

EngineNetworkAccessManager::MainResource EngineNetworkAccessManager::mainResource(QWebFrame* frame) const
{
    MainResource result;
    const QVariant url = frame->property(kMainUrlProperty);
    result.seen = url.isValid();
    result.url = url.toUrl();
    result.httpStatus = frame->property(kStatusProperty).toInt();
    result.error = static_cast<QNetworkReply::NetworkError>(frame->property(kErrorProperty).toInt());
    result.stalled = frame->property(kStalledProperty).toBool();
    result.unsafePort = frame->property(kUnsafePortProperty).toBool();
    return result;
}

QNetworkReply* EngineNetworkAccessManager::createRequest(
    Operation op, const QNetworkRequest& pageRequest, QIODevice* outgoingData)
{
    const QNetworkRequest request = withReferrerPolicy(pageRequest);
    QNetworkReply* reply = serve(op, request, outgoingData);
    // The application's handlers answer for themselves; the network may fall silent.
    if (!qobject_cast<EngineResourceReply*>(reply)) {
        endWhenStalled(reply);
    }
    QPointer<QWebFrame> frame = qobject_cast<QWebFrame*>(request.originatingObject());
    if (!frame) {
        return reply;
    }
    const QVariant pending = frame->property(kPendingUrlProperty);
    if (!pending.isValid() || pending.toUrl() != withoutFragment(request.url())) {
        return reply;
    }
    frame->setProperty(kPendingUrlProperty, QVariant());
    frame->setProperty(kMainUrlProperty, request.url());
    frame->setProperty(kStatusProperty, 0);
    frame->setProperty(kErrorProperty, 0);
    frame->setProperty(kStalledProperty, false);
    frame->setProperty(kUnsafePortProperty, false);
    connect(reply, &QNetworkReply::metaDataChanged, frame, [frame, reply]() {
        if (!frame) {
            return;
        }
        frame->setProperty(kStatusProperty, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (target.isValid()) {
            // The page follows the redirect with a new request; that one is the main document now.
            frame->setProperty(kPendingUrlProperty, withoutFragment(reply->url().resolved(target)));
        }
    });
    connect(reply, &QNetworkReply::finished, frame, [frame, reply]() {
        if (frame && reply->error() != QNetworkReply::NoError) {
            frame->setProperty(kErrorProperty, static_cast<int>(reply->error()));
            frame->setProperty(kStalledProperty, reply->property(kStalledProperty).toBool());
        }
    });
    return reply;
}

QNetworkReply* EngineNetworkAccessManager::serve(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    Engine* engine = Engine::instance();
    if (!engine) {
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
    auto* frame = qobject_cast<QWebFrame*>(request.originatingObject());
    EngineBrowser* browser = browserOf(frame);
    CefRefPtr<CefRequestHandler> requestHandler = browser ? browser->requestHandler() : nullptr;
    EngineSchemeRegistry& schemes = engine->schemeRegistry();
    // Without a request handler the URL stays as it is, and so does its factory.
    const CefRefPtr<CefSchemeHandlerFactory> urlFactory = requestHandler ? nullptr : schemes.factoryFor(request.url());
    if (!requestHandler && !urlFactory) {
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
    if (isPreflight(op, request) && schemes.servesHost(request.url())) {
        // The application's hosts take requests from pages of every origin.
        return answerAtOnce(op, request, true);
    }

    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    const CefRefPtr<CefRequest> cefRequest = EngineRequestConversion::toCefRequest(op, request, body);
    const CefRefPtr<CefBrowser> cefBrowser = browser;
    const CefRefPtr<CefFrame> cefFrame = browser ? browser->frame(frame) : nullptr;
    CefRefPtr<CefResourceHandler> handler;
    auto exchange = std::make_shared<EngineResourceExchange>();
    CefRefPtr<EngineResourceJob> job;
    // IO thread: the handler that serves the request, started at once, so that one that answers
    // at once has answered when the page gets its reply.
    const auto findHandler = [&]() {
        QUrl url = request.url();
        CefRefPtr<CefSchemeHandlerFactory> factory = urlFactory;
        if (requestHandler) {
            handler = requestHandler->GetResourceHandler(cefBrowser, cefFrame, cefRequest);
            url = QUrl(QString::fromStdWString(cefRequest->GetURL()));
            factory = handler ? nullptr : schemes.factoryFor(url);
        }
        if (factory) {
            handler = factory->Create(cefBrowser, cefFrame, url.scheme().toStdWString(), cefRequest);
        }
        if (!handler) {
            return;
        }
        addCookies(*handler, *cefRequest, url);
        job = new EngineResourceJob(handler, cefRequest, exchange);
        job->setRedirectVeto(requestHandler, cefBrowser, cefFrame);
        job->startWhileUiWaits();
    };
    cef_return_value_t veto = RV_CONTINUE;
    CefRefPtr<EngineRequestCallback> vetoCallback = requestHandler ? new EngineRequestCallback() : nullptr;
    engine->runOnIoThread([&]() {
        if (requestHandler) {
            veto = requestHandler->OnBeforeResourceLoad(cefBrowser, cefFrame, cefRequest, vetoCallback);
        }
        if (veto == RV_CONTINUE) {
            findHandler();
        }
    });
    if (veto == RV_CONTINUE_ASYNC && vetoCallback->waitForAnswer(kDeferredAnswerTimeoutMs)) {
        veto = RV_CONTINUE;
        engine->runOnIoThread(findHandler);
    }
    if (veto != RV_CONTINUE) {
        return answerAtOnce(op, request, false);
    }

    if (!handler) {
        // Nobody serves it: to the network, as the handlers may have left it.
        Operation networkOp = op;
        const QNetworkRequest networkRequest
            = EngineRequestConversion::toNetworkRequest(*cefRequest, request, networkOp);
        auto* buffer = new QBuffer();
        buffer->setData(EngineRequestConversion::bytesOf(cefRequest->GetPostData()));
        buffer->open(QIODevice::ReadOnly);
        // Qt sends the query of a POST without an upload device as its body and leaves it out of
        // the address: an empty body must still be a body, as the page's own engine gives it.
        const bool carriesBody = !body.isEmpty() || cefRequest->GetPostData()
            || networkOp == QNetworkAccessManager::PostOperation || networkOp == QNetworkAccessManager::PutOperation;
        QNetworkReply* reply
            = QNetworkAccessManager::createRequest(networkOp, networkRequest, carriesBody ? buffer : nullptr);
        buffer->setParent(reply);
        return reply;
    }

    auto* reply = new EngineResourceReply(op, request, exchange, job, this);
    if (request.attribute(QNetworkRequest::SynchronousRequestAttribute).toBool()) {
        // The page waits for the whole answer: it must be there when the reply is handed over.
        if (!exchange->waitFinished(kDeferredAnswerTimeoutMs)) {
            exchange->finish(QNetworkReply::TimeoutError);
        }
        reply->pull();
    }
    return reply;
}

void EngineNetworkAccessManager::addCookies(CefResourceHandler& handler, CefRequest& request, const QUrl& url)
{
    QByteArray cookieHeader;
    for (const QNetworkCookie& cookie : cookieJar()->cookiesForUrl(url)) {
        CefCookie asked;
        asked.name = QString::fromUtf8(cookie.name()).toStdWString();
        asked.value = QString::fromUtf8(cookie.value()).toStdWString();
        asked.domain = cookie.domain().toStdWString();
        asked.path = cookie.path().toStdWString();
        asked.secure = cookie.isSecure();
        asked.httponly = cookie.isHttpOnly();
        if (handler.CanGetCookie(asked)) {
            cookieHeader += (cookieHeader.isEmpty() ? "" : "; ") + cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        }
    }
    if (!cookieHeader.isEmpty()) {
        CefRequest::HeaderMap headers;
        request.GetHeaderMap(headers);
        headers.emplace(L"Cookie", QString::fromUtf8(cookieHeader).toStdWString());
        request.SetHeaderMap(headers);
    }
}

QNetworkReply* EngineNetworkAccessManager::answerAtOnce(Operation op, const QNetworkRequest& request, bool preflight)
{
    auto exchange = std::make_shared<EngineResourceExchange>();
    if (preflight) {
        EngineResourceExchange::Head head;
        head.status = 200;
        head.length = 0;
        head.headers.emplace(L"Access-Control-Allow-Methods",
            QString::fromLatin1(request.rawHeader("Access-Control-Request-Method")).toStdWString());
        if (request.hasRawHeader("Access-Control-Request-Headers")) {
            head.headers.emplace(L"Access-Control-Allow-Headers",
                QString::fromLatin1(request.rawHeader("Access-Control-Request-Headers")).toStdWString());
        }
        head.headers.emplace(L"Access-Control-Max-Age", L"600");
        exchange->setHead(head);
        exchange->finish();
    } else {
        exchange->finish(QNetworkReply::OperationCanceledError);
    }
    auto* reply = new EngineResourceReply(op, request, exchange, nullptr, this);
    if (request.attribute(QNetworkRequest::SynchronousRequestAttribute).toBool()) {
        reply->pull();
    }
    return reply;
}

cef_errorcode_t EngineNetworkAccessManager::errorCodeFor(const MainResource& main)
{
    if (main.unsafePort) {
        return ERR_UNSAFE_PORT;
    }
    if (main.stalled) {
        return ERR_TIMED_OUT;
    }
    return errorCodeFor(main.error);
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
