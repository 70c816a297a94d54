// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>

#include "support/TestEnvironment.h"

/**
 * The real tavdesk program run by an end-to-end test: a scratch profile with the test-mode
 * settings, starts in it on the X11 platform with message boxes reported on the error output, the
 * shut-down message to its own program only, and a kill when the fixture goes, so a failing test
 * leaves nothing running. Make one per test function (in init) and let it go in cleanup; one thread.
 */
class TavdeskProcessFixture
{
public:
    /** How long one step of the program (a start, a page, an exit) may take in a test. */
    static constexpr int kWaitMs = 30000;

    TavdeskProcessFixture();
    /** Kills a program still running; when the test failed, logs what its last run wrote to its error output. */
    ~TavdeskProcessFixture();
    TavdeskProcessFixture(const TavdeskProcessFixture&) = delete;
    TavdeskProcessFixture& operator=(const TavdeskProcessFixture&) = delete;

    /** Whether the profile was made and the program is built. */
    bool isValid() const;
    const TestEnvironment& profile() const;
    /** The program's settings file in the profile; every start writes it, with test mode on. */
    QSettings& settings();
    /** The installation id the program stored; empty before its first start. */
    QString installationId();

    /** The built tavdesk unless set otherwise, for instance to a copy in another folder. */
    QString program() const;
    void setProgram(const QString& program);
    /** Sets a variable for every later start, replacing any the fixture sets itself. */
    void setEnvironmentValue(const QString& name, const QString& value);
    /** Leaves a variable out of every later start, DISPLAY for instance. */
    void removeEnvironmentValue(const QString& name);
    /**
     * The environment a start gets: the profile's, the X11 platform, boxes on the error output, no
     * task service, and what was set.
     */
    QProcessEnvironment environment() const;

    /** Puts a recorder in place of the desktop's opener for every later start; false when it cannot be made. */
    bool recordDesktopOpener();
    /** The file in which the recorder lists what the program opened, one line each; absent before. */
    QString openerRecordFile() const;
    /** Lets the program log the page's calls (jsCallsLogFileName) into the profile. */
    void logPageCalls();
    QString callLogFile() const;
    /** The page's calls logged so far, as the program wrote them. */
    QString callLog() const;
    /** Waits until the call log holds text; false when it did not within timeoutMs. */
    bool waitForCall(const QString& text, int timeoutMs = kWaitMs) const;

    /** Writes the settings, then starts the program with arguments in environment(); false when it did not start. */
    bool start(const QStringList& arguments = {});
    /** The same in another environment, such as environment() with more variables. */
    bool start(const QStringList& arguments, const QProcessEnvironment& environment);
    /**
     * Runs the program to its end as an install script would, with the profile as it stands:
     * the exit code, -1 when it crashed or outlived timeoutMs.
     */
    int run(const QStringList& arguments = {});
    int run(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs = 2 * kWaitMs);
    /** The process of the last start. */
    QProcess& process();
    bool isRunning() const;
    /**
     * Sends the shut-down message to the program of the last start alone; true when it then
     * ended with exit code 0 in time.
     */
    bool shutDown(int timeoutMs = kWaitMs);
    /** Ends the program at once, as kill -9 does. */
    void kill();
    /** What the program of the last start or run wrote to its error output. */
    QString errorOutput();

    /**
     * Sends the shut-down message to the tavdesk of that process alone: other tests' programs
     * may share the display. False when it cannot be sent.
     */
    static bool sendShutdown(qint64 processId);
    /** Sends the message that shows a running tavdesk's main window, to that process alone. */
    static bool sendShowMainWindow(qint64 processId);

private:
    void launch(const QStringList& arguments, const QProcessEnvironment& environment);

    TestEnvironment m_profile;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QProcess> m_process;
    QProcessEnvironment m_extra;
    QStringList m_removed;
    bool m_recordOpener = false;
    QString m_program;
    QString m_errors;
};
