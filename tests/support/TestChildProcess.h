// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/**
 * A program run by a test that reports on its standard output line by line. Killed when the
 * object goes, so a failing test leaves nothing running.
 */
class TestChildProcess
{
public:
    TestChildProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~TestChildProcess();
    TestChildProcess(const TestChildProcess&) = delete;
    TestChildProcess& operator=(const TestChildProcess&) = delete;

    bool isRunning() const;
    /** The first not yet taken line that starts with prefix; empty when none came within timeoutMs. */
    QString waitForLine(const QString& prefix, int timeoutMs = 30000);
    /** Waits for the end; the exit code, or -1 when it did not end normally within timeoutMs. */
    int waitForExit(int timeoutMs = 60000);
    /** Ends it at once, as kill -9 does. */
    void kill();
    /** Asks it to end (SIGTERM) and waits for that. */
    void terminate();
    QProcess& process();
    /** What it wrote to its error output so far. */
    QString errorOutput();
    /**
     * How many threads of its own making process pid runs: those that go by its main thread's
     * name. Qt names the threads it keeps for itself (network, D-Bus), which stay once started.
     */
    static int ownThreadCount(qint64 pid);

private:
    QProcess m_process;
    QStringList m_lines;
    QString m_errors;
};
