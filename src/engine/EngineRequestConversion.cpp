// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineRequestConversion.h"

#include <vector>

#include <QUrl>

QByteArray EngineRequestConversion::methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    return "GET";
}

CefRefPtr<CefRequest> EngineRequestConversion::toCefRequest(
    QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QByteArray& body)
{
    CefRefPtr<CefRequest> result = CefRequest::Create();
    result->SetURL(request.url().toString(QUrl::FullyEncoded).toStdWString());
    result->SetMethod(QString::fromLatin1(methodOf(operation, request)).toStdWString());
    CefRequest::HeaderMap headers;
    for (const QByteArray& name : request.rawHeaderList()) {
        headers.emplace(
            QString::fromLatin1(name).toStdWString(), QString::fromUtf8(request.rawHeader(name)).toStdWString());
    }
    result->SetHeaderMap(headers);
    if (!body.isEmpty()) {
        CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
        element->SetToBytes(static_cast<std::size_t>(body.size()), body.constData());
        CefRefPtr<CefPostData> postData = CefPostData::Create();
        postData->AddElement(element);
        result->SetPostData(postData);
    }
    return result;
}

QNetworkRequest EngineRequestConversion::toNetworkRequest(
    const CefRequest& request, const QNetworkRequest& base, QNetworkAccessManager::Operation& operation)
{
    QNetworkRequest result(base);
    result.setUrl(QUrl(QString::fromStdWString(request.GetURL())));
    for (const QByteArray& name : base.rawHeaderList()) {
        result.setRawHeader(name, QByteArray());
    }
    CefRequest::HeaderMap headers;
    request.GetHeaderMap(headers);
    for (const auto& header : headers) {
        result.setRawHeader(
            QString::fromStdWString(header.first).toLatin1(), QString::fromStdWString(header.second).toUtf8());
    }
    const QByteArray method = QString::fromStdWString(request.GetMethod()).toUpper().toLatin1();
    if (method.isEmpty() || method == "GET") {
        operation = QNetworkAccessManager::GetOperation;
    } else if (method == "POST") {
        operation = QNetworkAccessManager::PostOperation;
    } else if (method == "HEAD") {
        operation = QNetworkAccessManager::HeadOperation;
    } else if (method == "PUT") {
        operation = QNetworkAccessManager::PutOperation;
    } else if (method == "DELETE") {
        operation = QNetworkAccessManager::DeleteOperation;
    } else {
        operation = QNetworkAccessManager::CustomOperation;
        result.setAttribute(QNetworkRequest::CustomVerbAttribute, method);
    }
    return result;
}

QByteArray EngineRequestConversion::bytesOf(const CefRefPtr<CefPostData>& body)
{
    QByteArray bytes;
    if (!body) {
        return bytes;
    }
    CefPostData::ElementVector elements;
    body->GetElements(elements);
    for (const CefRefPtr<CefPostDataElement>& element : elements) {
        if (element->GetType() != PDE_TYPE_BYTES) {
            continue;
        }
        const std::size_t count = element->GetBytesCount();
        const int offset = bytes.size();
        bytes.resize(offset + static_cast<int>(count));
        element->GetBytes(count, bytes.data() + offset);
    }
    return bytes;
}
