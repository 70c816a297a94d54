// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

#include "corelink/AbstractDownload.h"
#include "kescl/data/qt/BaseQtClassFactory.h"

/**
 * Where the program asks for new downloads: null when no download can be made (no downloads
 * plug-in). Shared by its users; create may be called from any thread.
 */
class AbstractDownloadFactory : public QObject, public BaseQtClassFactory<AbstractDownload>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractDownloadFactory)

public:
    explicit AbstractDownloadFactory(QObject* parent = nullptr);
    ~AbstractDownloadFactory() override;

    using BaseQtClassFactory<AbstractDownload>::create;
};
