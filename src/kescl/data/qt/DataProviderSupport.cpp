// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/DataProviderSupport.h"

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"

QSharedPointer<AbstractDownload> DataProviderSupport::createDownload(AbstractDownloadFactory& factory)
{
    // The factory is called without a parent: BaseQtClassFactory forwards create() to
    // create(nullptr).
    std::unique_ptr<AbstractDownload> download = factory.create();
    if (!download) {
        return {};
    }
    // A download may still be delivering its own events: it goes through its event loop.
    return QSharedPointer<AbstractDownload>(download.release(), [](AbstractDownload* object) {
        // The object is detached from any parent first, so the parent cannot delete it too. It is
        // then deleted by its thread's event loop, after events already queued to it.
        object->setParent(nullptr);
        object->deleteLater();
    });
}

void DataProviderSupport::describeFolderDownload(
    AbstractDownload& download, const QUrl& url, const QString& folder, qint64 maxSize)
{
    AbstractDownloadPersistentInfo info;
    info.url = url;
    info.destinationKind = AbstractDownloadPersistentInfo::kDestinationFolder;
    info.destinationFolder = folder;
    // A zero or negative limit adds no property, leaving the downloads plug-in's own limit.
    if (maxSize > 0) {
        info.properties.insert(QString::fromLatin1(AbstractDownloadPersistentInfo::kPropertyMaxSize), maxSize);
    }
    // The info starts from defaults, so only the address, folder and limit given here describe the
    // download.
    download.setInfo(info);
}

void DataProviderSupport::release(QSharedPointer<AbstractDownload>& download, QObject* provider)
{
    if (download) {
        // Every connection from the download to the provider is cut before this reference goes.
        // Another holder may keep the download alive, but its later signals no longer reach the
        // provider.
        QObject::disconnect(download.data(), nullptr, provider, nullptr);
        download.reset();
    }
}

AbstractError DataProviderSupport::noDownloadError(const QByteArray& location)
{
    // The code is always kNoDownloadErrorCode, so a check for a non-zero code sees the failure.
    return AbstractError(kNoDownloadErrorCode, QByteArrayLiteral("GenericError"), location, QByteArray());
}
