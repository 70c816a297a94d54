// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QLatin1String>
#include <QString>

/**
 * tavdesk's command line: the switches the program and its peers pass (the autostart entry, a
 * restart, install scripts), found as substrings of any argument, the program path included; Qt's
 * own options; and --help and --version, answered before anything needs a display. Used by main
 * and CcApp on the main thread.
 */
class CommandLine
{
public:
    CommandLine() = delete;

    static constexpr QLatin1String kInstall {"--install"};
    static constexpr QLatin1String kUninstall {"--uninstall"};
    static constexpr QLatin1String kAutorun {"--autorun"};
    static constexpr QLatin1String kHidden {"--hidden"};

    /** Whether an argument, the program path included, contains name. */
    static bool hasSwitch(int argc, char** argv, QLatin1String name);
    /**
     * Answers --help and --version on the standard output, and an option the program does not
     * know with the usage on the error output: the exit status then, -1 when the program is to run.
     */
    static int answer(int argc, char** argv);
    /**
     * Why a start would have no display to show its windows on, as one line; empty when it has one
     * or only Qt's platform can tell. Takes the platform and display as Qt would (-platform,
     * -display, QT_QPA_PLATFORM, DISPLAY); either option without a value is a problem of its own.
     */
    static QString displayProblem(int argc, char** argv);
};
