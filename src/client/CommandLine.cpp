// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include <QByteArray>
#include <QString>

#include "client/settings/AppInfo.h"
#include "platform/StartEnvironment.h"

namespace
{
/** Exit status of a command line the program does not know, as command-line tools use it. */
constexpr int kUsageExitStatus = 2;

/** The program's own switches; an argument containing one of them counts as it. */
constexpr QLatin1String kSwitches[]
    = {CommandLine::kInstall, CommandLine::kUninstall, CommandLine::kAutorun, CommandLine::kHidden};

/** Qt's options that take the next argument as their value (Qt also takes them with "--"). */
constexpr const char* kQtOptionsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-geometry", "-qwindowtitle", "-title", "-qwindowicon", "-icon", "-session", "-style",
    "-stylesheet", "-display", "-name", "-visual"};
/** Qt's options that stand alone. */
constexpr const char* kQtFlags[] = {"-reverse", "-testability", "-widgetcount", "-nograb", "-dograb", "-sync"};
/** Qt's options that carry their value after "=". */
constexpr const char* kQtOptionsWithEquals[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

// The class kindOf gives one argument; answer acts on each.
enum class Kind
{
    NoOption,
    Known,
    QtWithValue,
    Help,
    Version,
    Unknown
};

/** The option's name as Qt reads it: Qt takes its options with one "-" or two. */
const char* qtOptionName(const char* argument)
{
    // Example: "--platform" becomes "-platform" while "-platform" stays; a lone "-" or empty
    // argument is not read past its end.
    return argument[0] == '-' && argument[1] == '-' ? argument + 1 : argument;
}

// Exact, case-sensitive comparison against the first count names.
bool isOneOf(const char* argument, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(argument, names[i]) == 0) {
            return true;
        }
    }
    return false;
}

Kind kindOf(const char* argument)
{
    // An argument not led by "-", the empty one included, is a plain argument.
    if (argument[0] != '-') {
        return Kind::NoOption;
    }
    const QByteArray bytes(argument);
    // A switch is found anywhere inside the argument, so an argument merely containing one counts
    // as Known; this test runs before help and version.
    for (const QLatin1String& name : kSwitches) {
        if (bytes.contains(name.data())) {
            return Kind::Known;
        }
    }
    // Help and version match only exactly.
    if (bytes == "--help" || bytes == "-h") {
        return Kind::Help;
    }
    if (bytes == "--version") {
        return Kind::Version;
    }
    const char* qtName = qtOptionName(argument);
    // Qt names are compared after qtOptionName, so one-dash and two-dash spellings both match.
    if (isOneOf(qtName, kQtOptionsWithValue, std::size(kQtOptionsWithValue))) {
        return Kind::QtWithValue;
    }
    if (isOneOf(qtName, kQtFlags, std::size(kQtFlags))) {
        return Kind::Known;
    }
    // Prefix match: "-style=fusion" and "--style=fusion" are Known.
    for (const char* prefix : kQtOptionsWithEquals) {
        if (std::strncmp(qtName, prefix, std::strlen(prefix)) == 0) {
            return Kind::Known;
        }
    }
    // Every other dash-led argument makes answer fail.
    return Kind::Unknown;
}

void printUsage(std::FILE* to)
{
    // The text goes to stdout for help and to stderr after an unknown argument.
    std::fprintf(to,
        "Usage: tavdesk [--install | --uninstall] [--autorun | --hidden]\n"
        "The desktop client of %s: its web UI in a window of its own, one instance per user.\n"
        "  --install    switch start at log-on on (the first time only) and end\n"
        "  --uninstall  switch start at log-on off and end\n"
        "  --autorun    start without the splash screen and the main window (start at log-on)\n"
        "  --hidden     start without the splash screen and the main window\n"
        "  -h, --help   show this text and end\n"
        "  --version    show the version and end\n"
        "Qt's own options (-platform, -display, -style and the like) are taken too.\n",
        qUtf8Printable(productName()));
}
} // namespace

// Unlike answer, this looks at argv[0] too, and by substring after local 8-bit decoding.
bool CommandLine::hasSwitch(int argc, char** argv, QLatin1String name)
{
    for (int i = 0; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]).contains(name)) {
            return true;
        }
    }
    return false;
}

// Returns an exit status to end with, or -1 to go on starting; argv[0] is skipped.
int CommandLine::answer(int argc, char** argv)
{
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        // The first unknown argument ends the scan at once: "--help --bogus" returns 2 without
        // printing help to stdout.
        switch (kindOf(argv[i])) {
        case Kind::Unknown:
            std::fprintf(stderr, "tavdesk: unknown argument \"%s\"\n", argv[i]);
            printUsage(stderr);
            return kUsageExitStatus;
        case Kind::QtWithValue:
            // The value is Qt's, whatever it looks like.
            ++i;
            break;
        case Kind::Help:
            help = true;
            break;
        case Kind::Version:
            version = true;
            break;
        case Kind::NoOption:
        case Kind::Known:
            break;
        }
    }
    // Help wins over version: "--version -h" prints the usage and returns 0.
    if (help) {
        printUsage(stdout);
        return 0;
    }
    if (version) {
        std::printf("tavdesk %s\n", qUtf8Printable(appVersionString()));
        return 0;
    }
    return -1;
}

// Environment values come first and arguments override them; the display starts empty, since no
// environment variable is read for it.
QString CommandLine::displayProblem(int argc, char** argv)
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    QByteArray display;
    QByteArray pluginPath = qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH");
    for (int i = 1; i < argc; ++i) {
        const char* name = qtOptionName(argv[i]);
        // A trailing plugin path option with nothing after it is skipped without complaint.
        if (std::strcmp(name, "-platformpluginpath") == 0) {
            if (i + 1 < argc) {
                pluginPath = argv[++i];
            }
            continue;
        }
        const bool isPlatform = std::strcmp(name, "-platform") == 0;
        if (!isPlatform && std::strcmp(name, "-display") != 0) {
            continue;
        }
        // Qt would quietly go on with its defaults.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            // Example: "--display" as the last argument gives "-display is given without a value",
            // the name being already stripped to one dash.
            return QStringLiteral("%1 is given without a value").arg(QString::fromLocal8Bit(name));
        }
        (isPlatform ? platforms : display) = argv[++i];
    }
    // The gathered values are judged by StartEnvironment, whose answer is returned as is.
    return StartEnvironment::displayProblem(platforms, display, pluginPath);
}
