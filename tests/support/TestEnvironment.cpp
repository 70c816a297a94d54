// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include "support/TestIpcObjects.h"

namespace
{
const char* const kVariables[] = {
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR", "TAV_GLOBAL_LOCK_DIR"};
} // namespace

TestEnvironment::TestEnvironment()
{
    if (!m_dir.isValid()) {
        return;
    }
    QDir dir(m_dir.path());
    for (const char* sub : {"home", "config", "data", "cache", "runtime", "tmp", "locks"}) {
        dir.mkpath(QString::fromLatin1(sub));
    }
    // The runtime folder must be private, as the session's own is.
    QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool TestEnvironment::isValid() const
{
    return m_dir.isValid();
}

QString TestEnvironment::root() const
{
    return m_dir.path();
}

QString TestEnvironment::home() const
{
    return m_dir.filePath(QStringLiteral("home"));
}

QString TestEnvironment::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

QString TestEnvironment::dataHome() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString TestEnvironment::cacheHome() const
{
    return m_dir.filePath(QStringLiteral("cache"));
}

QString TestEnvironment::privateTempDir() const
{
    return cacheHome() + QStringLiteral("/tavora/tmp");
}

QString TestEnvironment::runtimeDir() const
{
    return m_dir.filePath(QStringLiteral("runtime"));
}

QString TestEnvironment::tempDir() const
{
    return m_dir.filePath(QStringLiteral("tmp"));
}

QString TestEnvironment::globalLockDir() const
{
    return m_dir.filePath(QStringLiteral("locks"));
}

TestEnvironment::~TestEnvironment()
{
    TestIpcObjects::removeKeyedBy(tempDir());
    if (!m_applied) {
        return;
    }
    // A later profile must not be made inside this one's removed folder.
    for (const auto& variable : qAsConst(m_previous)) {
        if (variable.second.isNull()) {
            qunsetenv(variable.first.constData());
        } else {
            qputenv(variable.first.constData(), variable.second);
        }
    }
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    setSettingsFolder(config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config);
}

void TestEnvironment::setSettingsFolder(const QString& folder)
{
    // QSettings takes the user's folder from the environment once per process: a later profile's
    // settings would go to the first one's folder, made again after its removal.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void TestEnvironment::applyToProcess()
{
    const QProcessEnvironment env = processEnvironment();
    for (const char* name : kVariables) {
        if (!m_applied) {
            m_previous.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        }
        qputenv(name, env.value(QString::fromLatin1(name)).toLocal8Bit());
    }
    setSettingsFolder(configHome());
    m_applied = true;
}

QProcessEnvironment TestEnvironment::processEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    // Qt names its shared memory and semaphores after files in the temporary folder: a private
    // one keeps the single-instance state of a test apart from every other tavdesk.
    env.insert(QStringLiteral("TMPDIR"), tempDir());
    // The machine-wide locks, too, or each start would leave a file in the machine's own folder.
    env.insert(QStringLiteral("TAV_GLOBAL_LOCK_DIR"), globalLockDir());
    return env;
}
