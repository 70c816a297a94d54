// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "TaskProbeFixture.h"

#include <QDir>
#include <QFile>

#include "kescl/launch/JoinCommandLineArguments.h"

namespace
{
// Owner gets read, write and execute; group and others get read and execute, enough to enter the
// directories and run the probes.
const QFileDevice::Permissions kReadableByAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
} // namespace

TaskProbeFixture::TaskProbeFixture()
{
    // Each early return skips setting m_valid, so the fixture then reports invalid; the
    // directories are opened up before anything is placed in them.
    if (!m_dir.isValid() || !QFile::setPermissions(m_dir.path(), kReadableByAll) || !m_sockets.isValid()
        || !QFile::setPermissions(m_sockets.path(), kReadableByAll)) {
        return;
    }
    // The CA lives inside the temporary directory and is deleted in the destructor.
    m_ca = new TestSigningCa(m_dir.filePath(QStringLiteral("ca")));
    if (!m_ca->isValid()) {
        return;
    }
    m_maker = m_ca->issue(QStringLiteral("Brenmark Ltd."), 17);
    // The second certificate is used only for foreign-probe; signed-probe gets the maker
    // certificate through sign(), and unsigned-probe is a plain copy of the probe.
    const auto other = m_ca->issue(QStringLiteral("Other Company Ltd."), 34);
    const QString probe = QStringLiteral(TAV_TASK_PROBE);
    if (m_maker.key.isEmpty() || other.key.isEmpty() || !sign(probe, signedProbe())
        || !m_ca->sign(probe, foreignProbe(), {other}) || !QFile::copy(probe, unsignedProbe())) {
        return;
    }
    for (const QString& program : {signedProbe(), foreignProbe(), unsignedProbe()}) {
        if (!QFile::setPermissions(program, kReadableByAll)) {
            return;
        }
    }
    m_settings = m_dir.filePath(QStringLiteral("machine.conf"));
    // Set for this process; environment() hands the same path to child processes, and the
    // destructor unsets it.
    qputenv("TAV_MACHINE_SETTINGS_FILE", QFile::encodeName(m_settings));
    // The reports directory must exist before any path from newReport can be written;
    // setSwitch({}) writes the settings file with an empty value.
    m_valid = QDir(m_dir.path()).mkdir(QStringLiteral("reports"))
        && QFile::setPermissions(m_dir.filePath(QStringLiteral("reports")), kReadableByAll) && setSwitch({});
}

TaskProbeFixture::~TaskProbeFixture()
{
    qunsetenv("TAV_MACHINE_SETTINGS_FILE");
    delete m_ca;
}

bool TaskProbeFixture::isValid() const
{
    return m_valid;
}

QString TaskProbeFixture::dir() const
{
    return m_dir.path();
}

QString TaskProbeFixture::socketDir() const
{
    return m_sockets.path();
}

QString TaskProbeFixture::signedProbe() const
{
    return m_dir.filePath(QStringLiteral("signed-probe"));
}

QString TaskProbeFixture::unsignedProbe() const
{
    return m_dir.filePath(QStringLiteral("unsigned-probe"));
}

QString TaskProbeFixture::foreignProbe() const
{
    return m_dir.filePath(QStringLiteral("foreign-probe"));
}

bool TaskProbeFixture::sign(const QString& file, const QString& output) const
{
    return m_ca->sign(file, output, {m_maker});
}

bool TaskProbeFixture::setSwitch(const QString& value)
{
    return m_ca->writeMachineSettings(m_settings, value);
}

QProcessEnvironment TaskProbeFixture::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAV_MACHINE_SETTINGS_FILE"), m_settings);
    return environment;
}

QString TaskProbeFixture::newReport()
{
    // Pre-increment makes the first path reports/report-1.txt and the next report-2.txt.
    return m_dir.filePath(QStringLiteral("reports/report-%1.txt").arg(++m_reports));
}

QStringList TaskProbeFixture::report(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A missing or unreadable file gives an empty list; blank lines are dropped.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TaskProbeFixture::reportedVariables(const QString& path)
{
    QStringList variables;
    for (const QString& line : report(path)) {
        // Matching lines keep their "env " prefix.
        if (line.startsWith(QLatin1String("env "))) {
            variables << line;
        }
    }
    return variables;
}

QByteArray TaskProbeFixture::installerScript(const QByteArray& payload)
{
    // Appends "script <argument count> <second argument>" to the file named by the first argument,
    // then copies the line starting "#payload " without that prefix; sed's own pattern is not at a
    // line start, so only the final line matches. The script exits with 7.
    return "#!/bin/sh\n"
           "echo \"script $# $2\" >> \"$1\"\n"
           "sed -n 's/^#payload //p' \"$0\" >> \"$1\"\n"
           "exit 7\n"
           "#payload "
        + payload + "\n";
}

QString TaskProbeFixture::probeArgs(const QString& report, const QStringList& items)
{
    // The report path always goes first, ahead of the items.
    return joinCommandLineArguments(QStringList {report} + items);
}
