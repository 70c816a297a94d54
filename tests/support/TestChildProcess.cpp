// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>

#include "support/TestFiles.h"

TestChildProcess::TestChildProcess(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    // The environment has to be set before start(), because the child gets it when it is started.
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    // A program that fails to start leaves isRunning() false, and waitForLine() then returns an
    // empty string.
    m_process.waitForStarted();
}

TestChildProcess::~TestChildProcess()
{
    kill();
}

bool TestChildProcess::isRunning() const
{
    // A process still in the Starting state counts as running.
    return m_process.state() != QProcess::NotRunning;
}

QString TestChildProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Whatever an ended process wrote is already buffered; read it all before giving up.
        const bool ended = m_process.state() == QProcess::NotRunning;
        while (m_process.canReadLine()) {
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        }
        // Lines that do not match stay in m_lines for later calls with other prefixes, and taking
        // the match out means the same line is never returned twice.
        for (int i = 0; i < m_lines.size(); ++i) {
            if (m_lines.at(i).startsWith(prefix)) {
                return m_lines.takeAt(i);
            }
        }
        if (ended || deadline.hasExpired()) {
            break;
        }
        // Each wait is capped at 200 ms, so the end of the process and the deadline are checked
        // again at least that often.
        m_process.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
    }
    return {};
}

int TestChildProcess::waitForExit(int timeoutMs)
{
    // waitForFinished() also returns false when the process had already ended, so the state check
    // keeps an ended process from counting as a timeout.
    if (!m_process.waitForFinished(timeoutMs) && m_process.state() != QProcess::NotRunning) {
        return -1;
    }
    // A crash gives -1 whatever exit code is reported.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void TestChildProcess::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void TestChildProcess::terminate()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished();
    }
}

QProcess& TestChildProcess::process()
{
    return m_process;
}

QString TestChildProcess::errorOutput()
{
    // readAllStandardError() empties Qt's buffer, so earlier output is kept in m_errors, and each
    // call returns everything written so far.
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return m_errors;
}

int TestChildProcess::ownThreadCount(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QByteArray name = TestFiles::read(QStringLiteral("/proc/%1/comm").arg(pid));
    int count = 0;
    // For example, a main thread and two threads under its name, plus one thread named otherwise,
    // give 3.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        count += TestFiles::read(tasks + QLatin1Char('/') + task + QStringLiteral("/comm")) == name ? 1 : 0;
    }
    return count;
}
