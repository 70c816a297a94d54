// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// Binds the universal-app library given as the argument as tavdesk does at start, in a process of
// its own, and prints one "name value" line per fact: the end state, COM's balance, the
// notification back-end chosen, and what the library saw.
#include <cstdio>

#include <QApplication>
#include <QLibrary>

#include "client/CcAppServices.h"
#include "client/CcAppTrayIcon.h"
#include "client/ComInitializer.h"
#include "client/notifications/CcAppNotificationsModule.h"
#include "client/notifications/QtTrayIconNotificationsManager.h"
#include "kescl/com/ComApartment.h"
#include "kescl/com/kesComInitialize.h"

namespace
{
void print(const char* name, long long value)
{
    std::printf("%s %lld\n", name, value);
}

int libraryCount(const QString& fileName, const char* function)
{
    QLibrary library(fileName);
    const auto count = reinterpret_cast<int (*)()>(library.resolve(function));
    return count ? count() : -1;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString fileName = QString::fromLocal8Bit(argv[argc - 1]);
    {
        auto com = std::make_unique<ComInitializer>(fileName);
        com->initialize();
        print("features", com->features() ? 1 : 0);
        print("com", com->comInitialize() ? 1 : 0);
        print("comCount", ComApartment::initializationCount());
        {
            CcAppServices services;
            const auto trayIcon = services.createTrayIcon();
            const auto module
                = services.createNotificationsModule(trayIcon, com.get()).objectCast<CcAppNotificationsModule>();
            print("moduleInit", module && module->init() ? 1 : 0);
            const bool tray = module && std::dynamic_pointer_cast<QtTrayIconNotificationsManager>(module->backEnd());
            print("trayBackEnd", tray ? 1 : 0);
        }
        print("uninitBeforeRelease", libraryCount(fileName, "fakeUwpUninitCalls"));
    }
    print("comCountAfter", ComApartment::initializationCount());
    print("initFlags", libraryCount(fileName, "fakeUwpInitFlags"));
    print("uninit", libraryCount(fileName, "fakeUwpUninitCalls"));
    return 0;
}
