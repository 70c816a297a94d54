// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QLatin1String>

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
     * Whether a start would find no display to show its windows on: no platform chosen by option
     * or environment, and neither DISPLAY nor -display for the X11 one Qt takes by default.
     */
    static bool isDisplayMissing(int argc, char** argv);
};
