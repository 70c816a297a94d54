// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/**
 * A second, unprivileged user ("nobody") that a test running as the superuser starts programs as:
 * with a profile of its own, and a temporary and a lock folder shared with the test's own user,
 * as the machine-wide folders of a real machine are.
 */
class TestOtherUser
{
public:
    /** Makes the folders below baseDir, which both users must be able to reach. */
    explicit TestOtherUser(const QString& baseDir);
    /** Removes what Qt left in the kernel for the shared temporary folder. */
    ~TestOtherUser();
    TestOtherUser(const TestOtherUser&) = delete;
    TestOtherUser& operator=(const TestOtherUser&) = delete;

    /** Whether this process may start programs as the other user. */
    static bool isAvailable();
    bool isValid() const;

    QString sharedTempDir() const;
    QString sharedLockDir() const;
    /** base with the other user's profile and the shared folders. */
    QProcessEnvironment environment(const QProcessEnvironment& base) const;
    /** base with the shared folders only, for the test's own user. */
    QProcessEnvironment sharedEnvironment(const QProcessEnvironment& base) const;

    /** The program that starts program with arguments as the other user. */
    static QString launcher();
    static QStringList launcherArguments(const QString& program, const QStringList& arguments);
    /** The same for a user of the given id, with the group of that id and no other groups. */
    static QStringList launcherArgumentsAs(quint32 uid, const QString& program, const QStringList& arguments);

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
