// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>

#include "kescl/signature/linux/FileDescriptor.h"

/**
 * Where a program's arguments tell it to install, as the installers of this system read them
 * ("/DIR FOLDER" or "/DIR=FOLDER", either case), and whether that is the service's program
 * folder: the folders are opened with the sender's rights and compared by device and inode, so a
 * link or a /proc path counts as the folder it reaches for the sender and for nobody else. The
 * program is handed the folders so opened, never their names to look up again: a link swapped
 * after the decision changes nothing of what it works on.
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
    /** A folder named cannot be opened by the sender: there is nothing to hand the program. */
    bool namesUnopened = false;

    /** arguments with each folder named replaced by the descriptor it was opened as, as the program sees it. */
    QStringList handedOver(const QStringList& arguments) const;
    /** The descriptors the program inherits for handedOver, open while this object lives. */
    std::vector<int> descriptors() const;

private:
    /** Calls use(index, prefix) for each argument naming a folder from its character prefix on. */
    template <typename Use>
    static void forEachFolder(const QStringList& arguments, Use use);

    QMap<QString, std::shared_ptr<const FileDescriptor>> m_opened;
};
