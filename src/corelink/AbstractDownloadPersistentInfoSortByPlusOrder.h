// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QString>

/** How a list of downloads is sorted: by which field, in which order. */
struct AbstractDownloadPersistentInfoSortByPlusOrder
{
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
};

Q_DECLARE_METATYPE(AbstractDownloadPersistentInfoSortByPlusOrder)
