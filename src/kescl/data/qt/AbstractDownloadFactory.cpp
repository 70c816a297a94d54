// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/AbstractDownloadFactory.h"

AbstractDownloadFactory::AbstractDownloadFactory(QObject* parent)
    : QObject(parent)
{
}

AbstractDownloadFactory::~AbstractDownloadFactory() = default;
