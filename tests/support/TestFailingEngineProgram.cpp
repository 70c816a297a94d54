// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestFailingEngineProgram.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>

#include "support/TestChildProcess.h"

namespace
{
const QStringList kProgramFiles {
    QStringLiteral("tavdesk"), QStringLiteral("libcorelink.so"), QStringLiteral("libfetchcore.so")};
const QString kInstallerPath = QStringLiteral("/cef/cef_3.2704.1434.gec3e9ed_x64.exe");
// This is rwxr-xr-x, so other users can enter the folder and read the copied program.
const QFileDevice::Permissions kReadableByAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
} // namespace

TestFailingEngineProgram::TestFailingEngineProgram(const QString& binDir)
{
    // Any step that fails returns early with m_valid still false, so callers must check isValid().
    if (!m_folder.isValid() || !QFile::setPermissions(m_folder.path(), kReadableByAll)) {
        return;
    }
    for (const QString& file : kProgramFiles) {
        if (!QFile::copy(QDir(binDir).filePath(file), m_folder.filePath(file))) {
            return;
        }
    }
    // Kept apart from the program folder, where the installer would put the engine.
    const QString installer = m_folder.filePath(QStringLiteral("failing-installer.sh"));
    QFile script(installer);
    // The script does nothing but exit with status 3.
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexit 3\n") < 0) {
        return;
    }
    script.close();
    // The server is killed, never ended: what it makes of its own goes with this folder.
    const QString serverTemp = m_folder.filePath(QStringLiteral("server-tmp"));
    if (!QDir().mkdir(serverTemp)) {
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), serverTemp);
    // The server gets the CA file path and a pair that maps kInstallerPath to the local failing
    // script.
    m_server = std::make_unique<TestChildProcess>(QStringLiteral(TAV_TEST_DOWNLOAD_SERVER),
        QStringList {caFile(), kInstallerPath + QLatin1Char('=') + installer}, environment);
    const QString port = m_server->waitForLine(QStringLiteral("port "));
    // A line "port 41234" gives 41234, while no line within the timeout gives an empty string,
    // port 0, and so an invalid object.
    m_port = port.mid(5).toUShort();
    m_valid = m_port != 0;
}

// Members go in reverse order, so the server is killed before m_folder, its temporary folder
// included, is removed.
TestFailingEngineProgram::~TestFailingEngineProgram() = default;

bool TestFailingEngineProgram::isValid() const
{
    return m_valid;
}

QString TestFailingEngineProgram::caFile() const
{
    return m_folder.filePath(QStringLiteral("ca.pem"));
}

QString TestFailingEngineProgram::program() const
{
    return m_folder.filePath(QStringLiteral("tavdesk"));
}

QByteArray TestFailingEngineProgram::settingsText() const
{
    return "[General]\ntestVersion=true\ndownloadHost=127.0.0.1:" + QByteArray::number(m_port)
        + "\ntestCaCertificates=" + QFile::encodeName(caFile()) + "\n";
}

void TestFailingEngineProgram::applyTo(QSettings& settings) const
{
    settings.setValue(QStringLiteral("testVersion"), true);
    settings.setValue(QStringLiteral("downloadHost"), QStringLiteral("127.0.0.1:%1").arg(m_port));
    settings.setValue(QStringLiteral("testCaCertificates"), caFile());
    // sync() writes the settings out now, so a process started next reads them.
    settings.sync();
}
