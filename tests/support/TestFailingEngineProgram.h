// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class QSettings;
class TestChildProcess;

/**
 * tavdesk in a program folder without its browser engine, and a download server in a process of
 * its own that serves an engine installer which fails. A start in a profile with these settings
 * gets past the single-instance check, downloads and runs the installer, and ends in the failure
 * box. The folder and the CA file are readable by every user.
 */
class TestFailingEngineProgram
{
public:
    /** binDir: the build's program folder to copy from. */
    explicit TestFailingEngineProgram(const QString& binDir);
    ~TestFailingEngineProgram();
    TestFailingEngineProgram(const TestFailingEngineProgram&) = delete;
    TestFailingEngineProgram& operator=(const TestFailingEngineProgram&) = delete;

    bool isValid() const;
    QString program() const;
    /** The settings file's text: test mode, the download host and the CA to trust. */
    QByteArray settingsText() const;
    /** Puts the same settings into a profile's settings, and saves them. */
    void applyTo(QSettings& settings) const;

private:
    QString caFile() const;

    QTemporaryDir m_folder;
    std::unique_ptr<TestChildProcess> m_server;
    quint16 m_port = 0;
    bool m_valid = false;
};
