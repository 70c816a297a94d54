// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/DataProviderSupport.h"

#include "corelink/AbstractDownload.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"

QSharedPointer<AbstractDownload> DataProviderSupport::createDownload(AbstractDownloadFactory& factory)
{
    std::unique_ptr<AbstractDownload> download = factory.create();
    if (!download) {
        return {};
    }
    // A download may still be delivering its own events: it goes through its event loop.
    return QSharedPointer<AbstractDownload>(download.release(), [](AbstractDownload* object) {
        object->setParent(nullptr);
        object->deleteLater();
    });
}

void DataProviderSupport::release(QSharedPointer<AbstractDownload>& download, QObject* provider)
{
    if (download) {
        QObject::disconnect(download.data(), nullptr, provider, nullptr);
        download.reset();
    }
}

AbstractError DataProviderSupport::noDownloadError(const QByteArray& location)
{
    return AbstractError(kNoDownloadErrorCode, QByteArrayLiteral("GenericError"), location, QByteArray());
}
