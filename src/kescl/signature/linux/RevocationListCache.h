// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>

/**
 * Revocation lists fetched from distribution points, kept on disk by address until they expire:
 * one file per address in a folder private to the running user. A folder that is not the user's
 * own, or that others may enter, is neither read nor written; a damaged entry is only a miss.
 */
class RevocationListCache
{
public:
    /** No entry is larger; a larger file is not read. */
    static constexpr qint64 kMaxEntrySize = 16 * 1024 * 1024;

    explicit RevocationListCache(const QString& folder);

    /**
     * TAV_CRL_CACHE_FOLDER when set, for tests; else for the superuser (taskwarden)
     * /var/cache/brenmark/crl, for anyone else the user's cache folder's tavora/crl.
     */
    static QString defaultFolder();

    QString folder() const;
    /** The bytes stored for url; empty when there are none or the folder is not private. */
    QByteArray load(const QString& url) const;
    /** Replaces the entry of url at once (a reader sees the old or the new one); makes the folder. */
    bool store(const QString& url, const QByteArray& bytes) const;

private:
    bool isPrivateFolder() const;
    QString entryPath(const QString& url) const;

    QString m_folder;
};
