// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

/**
 * Where a program's arguments tell it to install, as the installers of this system read them
 * ("/DIR FOLDER" or "/DIR=FOLDER", either case), and whether that is the service's program
 * folder: the folders are opened with the sender's rights and compared by device and inode, so a
 * link or a /proc path counts as the folder it reaches for the sender and for nobody else.
 */
class InstallFolders
{
public:
    /**
     * The most folders a task may name: an installer installs into one, and a caller that repeats
     * the option with a few spellings of it is still served; each costs an open for the sender.
     */
    static constexpr int kMaxFolders = 4;

    /** Every folder the arguments name, in their order; a text named again counts once. */
    static QStringList named(const QStringList& arguments);

    /** The identity of the folder at path as the service sees it; empty when it cannot be opened. */
    static QString identity(const QString& path);

    /** What the named folders are, opened with uid's rights, against programFolder (an identity). */
    static InstallFolders classify(const QStringList& folders, quint32 uid, const QString& programFolder);

    /** A folder named is the program folder. */
    bool namesProgramFolder = false;
    /** A folder named is another one, or one the sender cannot open. */
    bool namesElsewhere = false;
};
