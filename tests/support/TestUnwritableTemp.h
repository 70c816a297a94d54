// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/TestOtherUser.h"

/**
 * Starts a program whose temporary folder it cannot write to and whose runtime folder is missing.
 * The superuser may write anywhere, so a test running as the superuser starts the program as the
 * other user.
 */
class TestUnwritableTemp
{
public:
    /** systemTemp: a folder the other user can reach; ownScratch: one of the test's own. */
    TestUnwritableTemp(const QString& systemTemp, const QString& ownScratch);

    bool isValid() const;
    QProcessEnvironment environment(const QProcessEnvironment& base) const;
    QString launcher(const QString& program) const;
    QStringList launcherArguments(const QString& program, const QStringList& arguments) const;

private:
    bool m_asOtherUser = false;
    TestOtherUser m_otherUser;
    QString m_folder;
    bool m_valid = false;
};
