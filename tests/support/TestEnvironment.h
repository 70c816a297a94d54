// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

/**
 * A scratch user profile: HOME and the XDG folders inside a fresh temporary folder, so settings,
 * autostart entries, data and runtime files of a test never touch the developer's own.
 */
class TestEnvironment
{
public:
    TestEnvironment();

    bool isValid() const;
    QString root() const;
    QString home() const;
    QString configHome() const;
    QString dataHome() const;
    QString runtimeDir() const;

    /** Points this process at the profile; call before anything reads settings or paths. */
    void applyToProcess() const;
    /** The environment of a child process that should run in this profile. */
    QProcessEnvironment processEnvironment() const;

private:
    QTemporaryDir m_dir;
};
