// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDir>

#include "client/updates/Html5UiUpdateInfo.h"

/** The descriptor of one local UI copy together with the folder it was read from. A plain value. */
struct LocalUiDescriptor
{
    /** The name of the descriptor file in each copy. */
    static const QString kFileName;

    QDir folder;
    Html5UiUpdateInfo info;

    /** The folder's descriptor; empty texts for whatever is missing or unreadable. */
    static LocalUiDescriptor read(const QDir& folder);
};

/** The descriptor of the copy in use: the per-user copy when it has a descriptor, else the shipped one. */
LocalUiDescriptor readLocalUiDescriptor(const QDir& perUserFolder, const QDir& shippedFolder);
