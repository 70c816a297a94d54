// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestUnwritableTemp.h"

#include <QDir>
#include <QFile>

// The folder has read and search permission for its owner and for others but no write permission
// for anyone, so the started program can list TMPDIR but cannot create files in it.
TestUnwritableTemp::TestUnwritableTemp(const QString& systemTemp, const QString& ownScratch)
    : m_asOtherUser(TestOtherUser::isAvailable())
    , m_otherUser(systemTemp)
{
    // If the other user could not be set up, m_folder stays empty and m_valid stays false.
    if (m_asOtherUser && !m_otherUser.isValid()) {
        return;
    }
    m_folder = (m_asOtherUser ? m_otherUser.sharedTempDir() : ownScratch) + QStringLiteral("/read-only");
    // mkdir fails if "read-only" already exists, so a second object on the same folder is not
    // valid.
    m_valid = QDir().mkdir(m_folder)
        && QFile::setPermissions(
            m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

bool TestUnwritableTemp::isValid() const
{
    return m_valid;
}

QProcessEnvironment TestUnwritableTemp::environment(const QProcessEnvironment& base) const
{
    // When running as the other user, the environment starts from the one TestOtherUser derives
    // from base.
    QProcessEnvironment env = m_asOtherUser ? m_otherUser.environment(base) : base;
    env.insert(QStringLiteral("TMPDIR"), m_folder);
    // A runtime folder that is not there: nothing private to the user can be made.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder + QStringLiteral("/runtime"));
    return env;
}

QString TestUnwritableTemp::launcher(const QString& program) const
{
    // As the other user, the program is started through TestOtherUser's launcher, which takes the
    // program among its arguments.
    return m_asOtherUser ? TestOtherUser::launcher() : program;
}

QStringList TestUnwritableTemp::launcherArguments(const QString& program, const QStringList& arguments) const
{
    return m_asOtherUser ? TestOtherUser::launcherArguments(program, arguments) : arguments;
}
