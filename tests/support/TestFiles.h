// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/** Whole files read and written in one step, for tests that prepare or inspect files. */
class TestFiles
{
public:
    /** The file's content; empty when it cannot be read. */
    static QByteArray read(const QString& path);
    /** Replaces the file's content; false when not all of it was written. */
    static bool write(const QString& path, const QByteArray& data);
    /**
     * The files below folder, hidden ones too, as sorted relative paths: what an installer put
     * there. The folder's install lock and status, which every install leaves, are left out.
     */
    static QStringList installedFiles(const QString& folder);
};
