// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/**
 * Makes real files that carry a version block, in a temporary folder it owns: ELF objects with
 * the block in the version section (objcopy) and Windows executables with the block as their
 * version resource (the MinGW windres and ld, when installed).
 */
class VersionBlockFiles
{
public:
    enum class Container
    {
        Elf,
        Pe,
    };

    VersionBlockFiles();

    static bool canMakePe();
    /** Why a container cannot be made here; empty when it can. */
    static QString missingTool(Container container);

    QString dir() const;
    /**
     * A file of the container type holding the block; empty on failure (the reason is logged).
     * elfFormat names the ELF class and byte order as objcopy does.
     */
    QString make(Container container, const QByteArray& block, const QString& name,
        const QString& elfFormat = QStringLiteral("elf64-x86-64"));
    /** A Windows executable built from resource-script text. */
    QString makePeFromScript(const QString& script, const QString& name);

private:
    QString run(const QString& program, const QStringList& arguments, const QString& output);

    QTemporaryDir m_dir;
    int m_serial = 0;
};
