// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

/**
 * A scratch user profile: HOME, the XDG folders, TMPDIR and the machine-wide lock folder inside a
 * fresh temporary folder, so settings, autostart entries, data, runtime files and the
 * single-instance state of a test never touch the developer's own or the machine's.
 */
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    bool isValid() const;
    QString root() const;
    QString home() const;
    QString configHome() const;
    QString dataHome() const;
    QString cacheHome() const;
    /** Where the program keeps its downloads and crash dumps: its private folder in cacheHome(). */
    QString privateTempDir() const;
    QString runtimeDir() const;
    QString tempDir() const;
    /** The folder of the machine-wide locks (TAV_GLOBAL_LOCK_DIR), in place of the machine's own. */
    QString globalLockDir() const;

    /**
     * Points this process at the profile; call before anything reads settings or paths. The
     * previous values come back when the profile goes.
     */
    void applyToProcess();
    /** The environment of a child process that should run in this profile. */
    QProcessEnvironment processEnvironment() const;

private:
    static void setSettingsFolder(const QString& folder);

    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_previous;
    bool m_applied = false;
};
