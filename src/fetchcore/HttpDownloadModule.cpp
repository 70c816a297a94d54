// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "fetchcore/HttpDownloadModule.h"

#include "fetchcore/HttpDownload.h"

const QString HttpDownloadModule::kName = QStringLiteral("http");

HttpDownloadModule::HttpDownloadModule(QObject* parent)
    : AbstractDownloadModule(parent)
{
}

QString HttpDownloadModule::name() const
{
    return kName;
}

bool HttpDownloadModule::supportsUrl(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    // Only validity and the scheme, case-insensitively, are checked; a URL without a host passes
    // here and is refused when the download's run begins.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::unique_ptr<AbstractDownload> HttpDownloadModule::createDownload(
    qint64 id, const QSharedPointer<AbstractNetworkAccessChief>& chief, QObject* parent)
{
    // The chief is passed on unchecked: a null chief still yields a download, whose start then
    // fails with a network error.
    return std::make_unique<HttpDownload>(id, chief, parent);
}
