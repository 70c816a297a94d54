// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TavdeskProcessFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/AbstractRegisteredWindowMessages.h"

namespace
{
// Message names handed to postToProcess; sendShutdown and sendShowMainWindow each pick one of
// them.
const QString kShutdownMessage = QStringLiteral("2AEC75D0-AEBB-4E51-BAC2-9BEA60836B77");
const QString kShowMainWindowMessage = QStringLiteral("4D3B098D-8C8B-43A0-ADEE-A4128D621956");

bool postToProcess(const QString& message, qint64 processId)
{
    // A new messenger is made for each post; when create() gives null the post reports failure.
    const std::unique_ptr<AbstractRegisteredWindowMessages> messages = AbstractRegisteredWindowMessages::create();
    return messages && messages->postToProcess(message, processId);
}
} // namespace

TavdeskProcessFixture::TavdeskProcessFixture()
    : m_program(QStringLiteral(TAV_BIN_DIR "/tavdesk"))
{
}

TavdeskProcessFixture::~TavdeskProcessFixture()
{
    // Kills first so the process has ended before its remaining error output is read.
    kill();
    // Without a process there is no run to report.
    if (m_process && QTest::currentTestFailed()) {
        qWarning("%s", qUtf8Printable(errorOutput()));
    }
}

bool TavdeskProcessFixture::isValid() const
{
    // Checks only that the program file exists, not that it can run.
    return m_profile.isValid() && QFile::exists(m_program);
}

const TestEnvironment& TavdeskProcessFixture::profile() const
{
    return m_profile;
}

QSettings& TavdeskProcessFixture::settings()
{
    // Made on first use only: a test may want the program to make the profile's folders itself.
    if (!m_settings) {
        m_settings = std::make_unique<QSettings>(
            m_profile.configHome() + QStringLiteral("/Brenmark/Tavora.conf"), QSettings::IniFormat);
    }
    return *m_settings;
}

QString TavdeskProcessFixture::installationId()
{
    // sync() first reloads the file, picking up a uuid the program wrote after this QSettings was
    // made.
    settings().sync();
    return settings().value(QStringLiteral("uuid")).toString();
}

QString TavdeskProcessFixture::program() const
{
    return m_program;
}

void TavdeskProcessFixture::setProgram(const QString& program)
{
    m_program = program;
}

void TavdeskProcessFixture::setEnvironmentValue(const QString& name, const QString& value)
{
    // Dropping the name from m_removed lets a later set undo an earlier removal.
    m_removed.removeAll(name);
    m_extra.insert(name, value);
}

void TavdeskProcessFixture::removeEnvironmentValue(const QString& name)
{
    m_extra.remove(name);
    if (!m_removed.contains(name)) {
        m_removed << name;
    }
}

QProcessEnvironment TavdeskProcessFixture::environment() const
{
    QProcessEnvironment env = m_profile.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"), QStringLiteral("1"));
    // Never the machine's task service: a program the test makes tavdesk start runs directly.
    env.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), m_profile.root() + QStringLiteral("/no-task-service"));
    if (m_recordOpener) {
        const QString bin = m_profile.root() + QStringLiteral("/bin");
        // Prepends the profile's bin so the recorder shadows the system xdg-open; for example
        // /usr/bin becomes <root>/bin:/usr/bin.
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    }
    // m_extra goes in after the fixture's own values so it overrides them, and removals run last
    // so a removed name is gone even when the profile set it.
    env.insert(m_extra);
    for (const QString& name : m_removed) {
        env.remove(name);
    }
    return env;
}

bool TavdeskProcessFixture::recordDesktopOpener()
{
    const QString bin = m_profile.root() + QStringLiteral("/bin");
    if (!QDir().mkpath(bin)) {
        return false;
    }
    QFile opener(bin + QStringLiteral("/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // $* joins all arguments with spaces, giving one line per call.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + openerRecordFile().toUtf8() + "'\n");
    opener.close();
    // m_recordOpener is set only when the script became executable; environment() checks it before
    // changing PATH.
    m_recordOpener = opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    return m_recordOpener;
}

QString TavdeskProcessFixture::openerRecordFile() const
{
    return m_profile.root() + QStringLiteral("/opened");
}

void TavdeskProcessFixture::logPageCalls()
{
    // Only reaches the program if called before start(), which syncs the settings file.
    settings().setValue(QStringLiteral("jsCallsLogFileName"), callLogFile());
}

QString TavdeskProcessFixture::callLogFile() const
{
    return m_profile.root() + QStringLiteral("/js-calls.log");
}

QString TavdeskProcessFixture::callLog() const
{
    QFile file(callLogFile());
    // A missing log reads as empty, so waitForCall() keeps polling until the program creates it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TavdeskProcessFixture::waitForCall(const QString& text, int timeoutMs) const
{
    // Re-reads the whole file on each poll while qWaitFor keeps the event loop running.
    return QTest::qWaitFor([this, &text]() { return callLog().contains(text); }, timeoutMs);
}

bool TavdeskProcessFixture::start(const QStringList& arguments)
{
    return start(arguments, environment());
}

bool TavdeskProcessFixture::start(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // Written on every start; sync() puts it on disk before the program reads its settings.
    settings().setValue(QStringLiteral("testVersion"), true);
    settings().sync();
    launch(arguments, environment);
    // waitForStarted uses Qt's default of 30000 ms.
    return m_process->waitForStarted();
}

int TavdeskProcessFixture::run(const QStringList& arguments)
{
    return run(arguments, environment());
}

int TavdeskProcessFixture::run(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs)
{
    launch(arguments, environment);
    // A timeout and a crash both end in kill() and -1, so the exit code is read only from a
    // process that finished normally.
    if (!m_process->waitForFinished(timeoutMs) || m_process->exitStatus() != QProcess::NormalExit) {
        kill();
        return -1;
    }
    return m_process->exitCode();
}

void TavdeskProcessFixture::launch(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // Any previous process is killed and replaced and its collected error output dropped, so
    // errorOutput() covers only this run.
    kill();
    m_errors.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->start(m_program, arguments);
}

QProcess& TavdeskProcessFixture::process()
{
    // Valid only after start() or run() has made a process.
    return *m_process;
}

bool TavdeskProcessFixture::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool TavdeskProcessFixture::shutDown(int timeoutMs)
{
    // Fails without waiting when nothing was launched or the message could not be posted.
    if (!m_process || !sendShutdown(m_process->processId()) || !m_process->waitForFinished(timeoutMs)) {
        return false;
    }
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

void TavdeskProcessFixture::kill()
{
    if (isRunning()) {
        m_process->kill();
        // Waiting after the kill lets the process end, so isRunning() reads false afterwards.
        m_process->waitForFinished();
    }
}

QString TavdeskProcessFixture::errorOutput()
{
    if (m_process) {
        // Appends because readAllStandardError drains the buffer, so repeated calls still return
        // everything written so far.
        m_errors += QString::fromUtf8(m_process->readAllStandardError());
    }
    return m_errors;
}

bool TavdeskProcessFixture::sendShutdown(qint64 processId)
{
    return postToProcess(kShutdownMessage, processId);
}

bool TavdeskProcessFixture::sendShowMainWindow(qint64 processId)
{
    return postToProcess(kShowMainWindowMessage, processId);
}
