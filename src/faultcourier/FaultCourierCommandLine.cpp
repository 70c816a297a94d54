// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "faultcourier/FaultCourierCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>

namespace
{
QCommandLineOption option(const QString& name, const char* description)
{
    // The value name is the switch itself and the default is empty, so a switch that is absent
    // reads as an empty string.
    return QCommandLineOption(name, QCoreApplication::translate("FaultCourier", description), name, QString());
}
} // namespace

void FaultCourierCommandLine::parse(const QStringList& arguments)
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; option() translates it at run time in
    // the same "FaultCourier" context. The order here must match values below.
    const QList<QCommandLineOption> options = {
        option(QStringLiteral("dumpPath"), QT_TRANSLATE_NOOP("FaultCourier", "Path to the dump folder.")),
        option(QStringLiteral("url"), QT_TRANSLATE_NOOP("FaultCourier", "Url to upload dumps to.")),
        option(QStringLiteral("appPath"),
            QT_TRANSLATE_NOOP("FaultCourier", "Path to the crashed app that can be restarted.")),
        option(QStringLiteral("appName"), QT_TRANSLATE_NOOP("FaultCourier", "Name of the crashed application.")),
        option(QStringLiteral("appVersion"), QT_TRANSLATE_NOOP("FaultCourier", "Version of the application.")),
        option(QStringLiteral("appPlatform"), QT_TRANSLATE_NOOP("FaultCourier", "Architecture.")),
        option(QStringLiteral("os"), QT_TRANSLATE_NOOP("FaultCourier", "User's operating system.")),
        option(QStringLiteral("faultModule"), QT_TRANSLATE_NOOP("FaultCourier", "Fault module name.")),
        option(QStringLiteral("crashAddress"), QT_TRANSLATE_NOOP("FaultCourier", "Crash address.")),
    };
    QCommandLineParser parser;
    parser.addOptions(options);
    // The crash handler is the only writer of this command line: whatever it got wrong, the user
    // still gets the chance to send what there is.
    parser.parse(arguments);

    // Paired with options by index: both hold nine entries in the same order, and reordering one
    // without the other swaps the fields.
    QString* const values[]
        = {&dumpPath, &url, &appPath, &appName, &appVersion, &appPlatform, &os, &faultModule, &crashAddress};
    for (int i = 0; i < options.size(); ++i) {
        *values[i] = parser.value(options[i]);
    }
}

bool FaultCourierCommandLine::lacksRequiredValue() const
{
    // appPath, faultModule and crashAddress may be empty. Without appPath the restart box is
    // hidden, and without faultModule the details leave out the FaultModule element.
    return dumpPath.isEmpty() || url.isEmpty() || appName.isEmpty() || appPlatform.isEmpty() || appVersion.isEmpty()
        || os.isEmpty();
}
