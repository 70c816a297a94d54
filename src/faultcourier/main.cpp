// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QApplication>

#include "faultcourier/FaultCourier.h"
#include "faultcourier/FaultCourierCommandLine.h"
#include "faultcourier/TestModeTrust.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // This runs before any network object exists, so uploads use the default SSL configuration
    // with the test authorities added.
    trustTestModeCertificates();
    FaultCourierCommandLine commandLine;
    commandLine.parse(QApplication::arguments());
    if (commandLine.lacksRequiredValue()) {
        // A missing required value ends the program with code 1 and shows no window.
        return 1;
    }
    FaultCourier dialog(commandLine.dumpPath, commandLine.url, commandLine.appPath, commandLine.appName,
        commandLine.appVersion, commandLine.appPlatform, commandLine.os, commandLine.faultModule,
        commandLine.crashAddress);
    dialog.show();
    // The loop runs until finishAndQuit calls quit.
    return QApplication::exec();
}
