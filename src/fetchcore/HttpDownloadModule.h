// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "corelink/AbstractDownloadModule.h"

/** fetchcore's download module: makes HTTP(S) downloads. Owned by whoever asked the plug-in for it. */
class HttpDownloadModule : public AbstractDownloadModule
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpDownloadModule)

public:
    static const QString kName;

    explicit HttpDownloadModule(QObject* parent = nullptr);

    QString name() const override;
    bool supportsUrl(const QUrl& url) const override;
    /** A new HttpDownload; it does not need the module afterwards. */
    std::unique_ptr<AbstractDownload> createDownload(
        qint64 id, const QSharedPointer<AbstractNetworkAccessChief>& chief, QObject* parent) override;
};
