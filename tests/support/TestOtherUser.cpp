// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestOtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "support/TestIpcObjects.h"

namespace
{
const QStringList kAsNobody {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
    QStringLiteral("--clear-groups"), QStringLiteral("--")};

const QFileDevice::Permissions kEveryone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther | QFileDevice::ExeOther;

/**
 * Where the folders shared by both users go. Qt's kernel keys come from the key files' inode
 * numbers, and the main disk hands a freed inode number out again soon, so a new key file can
 * meet an object a superuser process of an earlier test left behind, which the other user may not
 * open. The memory file system numbers its files afresh.
 */
QString sharedBase(const QString& baseDir)
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return memory.isDir() && memory.isWritable() ? memory.filePath() : baseDir;
}
} // namespace

TestOtherUser::TestOtherUser(const QString& baseDir)
    : m_dir(sharedBase(baseDir) + QStringLiteral("/other-user-XXXXXX"))
{
    if (!m_dir.isValid() || !QFile::setPermissions(m_dir.path(), kEveryone)) {
        return;
    }
    for (const char* sub : {"tmp", "locks", "home"}) {
        const QString path = m_dir.filePath(QString::fromLatin1(sub));
        if (!QDir().mkdir(path) || !QFile::setPermissions(path, kEveryone)) {
            return;
        }
    }
    // The runtime folder must belong to its user alone, or Qt will not use it.
    m_valid = QProcess::execute(launcher(),
                  launcherArguments(QStringLiteral("mkdir"),
                      {QStringLiteral("-m"), QStringLiteral("700"), m_dir.filePath(QStringLiteral("runtime"))}))
        == 0;
}

TestOtherUser::~TestOtherUser()
{
    TestIpcObjects::removeKeyedBy(sharedTempDir());
}

bool TestOtherUser::isAvailable()
{
    return QProcess::execute(launcher(), launcherArguments(QStringLiteral("true"), {})) == 0;
}

bool TestOtherUser::isValid() const
{
    return m_valid;
}

QString TestOtherUser::sharedTempDir() const
{
    return m_dir.filePath(QStringLiteral("tmp"));
}

QString TestOtherUser::sharedLockDir() const
{
    return m_dir.filePath(QStringLiteral("locks"));
}

QProcessEnvironment TestOtherUser::environment(const QProcessEnvironment& base) const
{
    QProcessEnvironment env = sharedEnvironment(base);
    const QString home = m_dir.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    return env;
}

QProcessEnvironment TestOtherUser::sharedEnvironment(const QProcessEnvironment& base) const
{
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("TMPDIR"), sharedTempDir());
    env.insert(QStringLiteral("TAV_GLOBAL_LOCK_DIR"), sharedLockDir());
    return env;
}

QString TestOtherUser::launcher()
{
    return QStringLiteral("setpriv");
}

QStringList TestOtherUser::launcherArguments(const QString& program, const QStringList& arguments)
{
    return kAsNobody + QStringList {program} + arguments;
}

QStringList TestOtherUser::launcherArgumentsAs(quint32 uid, const QString& program, const QStringList& arguments)
{
    return QStringList {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
               QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
    + arguments;
}
