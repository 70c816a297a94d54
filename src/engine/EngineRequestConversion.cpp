// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineRequestConversion.h"

#include <vector>

#include <QUrl>

namespace
{

// Every request goes through these; the texts of requests are nearly always plain ASCII, which
// widens byte by byte without Qt's general conversions and their temporary strings.

std::wstring wideOfLatin1(const QByteArray& bytes)
{
    // Each byte becomes the wchar_t of the same value, 0 to 255, which is exactly Latin-1; byte
    // 0xE9 becomes U+00E9.
    std::wstring wide;
    wide.reserve(static_cast<std::size_t>(bytes.size()));
    for (const char byte : bytes) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    }
    return wide;
}

std::wstring wideOfUtf8(const QByteArray& bytes)
{
    // Any byte of 0x80 or more sends the whole text through Qt's UTF-8 decoding; pure ASCII reads
    // the same in UTF-8 and Latin-1, so the byte-wise path is exact for it.
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return QString::fromUtf8(bytes).toStdWString();
        }
    }
    return wideOfLatin1(bytes);
}

} // namespace

// UnknownOperation, and any value not listed, gives GET.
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
        // The verb comes from the custom verb attribute; a request without it gives an empty
        // method.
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
    // Fully encoded, the URL is ASCII.
    result->SetURL(wideOfLatin1(request.url().toEncoded(QUrl::FullyEncoded)));
    result->SetMethod(wideOfLatin1(methodOf(operation, request)));
    // Header names are widened as Latin-1 and values decoded as UTF-8, matching how
    // toNetworkRequest turns them back.
    CefRequest::HeaderMap headers;
    for (const QByteArray& name : request.rawHeaderList()) {
        headers.emplace(wideOfLatin1(name), wideOfUtf8(request.rawHeader(name)));
    }
    result->SetHeaderMap(headers);
    // An empty body adds no post data, so an empty body and no body give the same engine request.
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
    // Setting a null value clears each header copied from base, so only the engine request's
    // headers remain after the loop below.
    for (const QByteArray& name : base.rawHeaderList()) {
        result.setRawHeader(name, QByteArray());
    }
    CefRequest::HeaderMap headers;
    request.GetHeaderMap(headers);
    for (const auto& header : headers) {
        // Names go back to Latin-1 and values to UTF-8, the reverse of toCefRequest.
        result.setRawHeader(
            QString::fromStdWString(header.first).toLatin1(), QString::fromStdWString(header.second).toUtf8());
    }
    // Upper-cased first, so "post" maps to PostOperation; an empty method counts as GET.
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
        // Any other verb keeps its upper-cased text in the custom verb attribute, which methodOf
        // reads back.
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
        // Only byte elements are copied; elements of any other type add nothing.
        if (element->GetType() != PDE_TYPE_BYTES) {
            continue;
        }
        const std::size_t count = element->GetBytesCount();
        // The array grows by count at its end and GetBytes writes straight into that new tail; two
        // elements of 3 and 5 bytes give 8 bytes in order.
        const int offset = bytes.size();
        bytes.resize(offset + static_cast<int>(count));
        element->GetBytes(count, bytes.data() + offset);
    }
    return bytes;
}
