// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include "corelink/CorelinkExport.h"
#include "corelink/QtAbstractComplexModule.h"

class AbstractDownload;
class AbstractNetworkAccessChief;

/** A module that makes downloads of one kind; made by a downloads plug-in, owned by its caller. */
class CORELINK_EXPORT AbstractDownloadModule : public QtAbstractComplexModule
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractDownloadModule)

public:
    explicit AbstractDownloadModule(QObject* parent = nullptr);

    /** The name the plug-in lists the module under. */
    virtual QString name() const = 0;
    /** Whether a download of this module can continue what the given download began. */
    virtual bool supportedSource(const AbstractDownload* download) const;
    /** Whether this module can fetch the URL at all. */
    virtual bool supportsUrl(const QUrl& url) const = 0;
    /** A new download, owned by the caller, that gets its network access from chief. */
    virtual std::unique_ptr<AbstractDownload> createDownload(
        qint64 id, const QSharedPointer<AbstractNetworkAccessChief>& chief, QObject* parent)
        = 0;
    virtual QByteArray state() const;

signals:
    void stateChanged();
};
