// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Sends one create-process task to the task service at the shared socket path and prints its
// result as "result <error> <exit code>":
//   taskwarden_test_client PROGRAM ARGUMENT-TEXT WAIT(0|1)
// Exit code 0 when a result came, 1 otherwise.

#include <cstdio>

#include <QCoreApplication>

#include "TaskwardenTestClient.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: taskwarden_test_client PROGRAM ARGUMENT-TEXT WAIT\n");
        return 2;
    }
    TaskwardenTestClient client(adminTasksSocketPath());
    AdminTask task = makeCreateProcessTask(arguments.at(1), arguments.at(2), arguments.at(3) == QLatin1String("1"));
    AdminTaskResult result;
    if (!client.connectToServer() || !client.sendTask(task) || !client.waitForResult(result)) {
        std::fprintf(stderr, "taskwarden_test_client: no result\n");
        return 1;
    }
    std::printf("result %s %d\n", result.error.empty() ? "-" : result.error.c_str(), result.createProcess.exitCode);
    return 0;
}
