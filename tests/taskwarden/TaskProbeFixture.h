// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/TestFiles.h"
#include "support/TestSigningCa.h"

/**
 * The probe program signed by "Brenmark Ltd." of a test CA, an unsigned copy of it, and a machine
 * settings file that trusts that CA, in a folder every user can reach. Applies the settings file
 * to this process, and to child processes through environment().
 */
class TaskProbeFixture
{
public:
    TaskProbeFixture();
    ~TaskProbeFixture();
    TaskProbeFixture(const TaskProbeFixture&) = delete;
    TaskProbeFixture& operator=(const TaskProbeFixture&) = delete;

    bool isValid() const;
    QString dir() const;
    /**
     * A folder of a short name right in the temporary folder, for the service's socket folders: a
     * socket path must stay within 107 bytes, and the test's own folders have long names.
     */
    QString socketDir() const;
    QString signedProbe() const;
    QString unsignedProbe() const;
    /** A probe signed by another company. */
    QString foreignProbe() const;
    /** Signs file into output as "Brenmark Ltd." of the trusted CA, with the project's signing tool. */
    bool sign(const QString& file, const QString& output) const;
    /** Rewrites the settings file; a non-empty value sets the switch that turns the check off. */
    bool setSwitch(const QString& value);
    QProcessEnvironment environment() const;

    /** A fresh report file's path for the probe's first argument. */
    QString newReport();
    /** The lines a probe wrote to report; empty when it never ran. */
    static QStringList report(const QString& path);
    /** The lines of report in which a probe told of a variable of its environment. */
    static QStringList reportedVariables(const QString& path);
    /**
     * A shell-script installer that, as self-extracting ones do, reads its payload from its own
     * file ("$0"): it writes "script <argument count> <second argument>" and the payload line to
     * the report its first argument names, and ends with 7.
     */
    static QByteArray installerScript(const QByteArray& payload);
    /** Argument text for the probe: report first, then the items, quoted when they hold a blank. */
    static QString probeArgs(const QString& report, const QStringList& items);

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_sockets {TestFiles::socketFolderTemplate()};
    TestSigningCa* m_ca = nullptr;
    TestSigningCa::Signer m_maker;
    QString m_settings;
    int m_reports = 0;
    bool m_valid = false;
};
