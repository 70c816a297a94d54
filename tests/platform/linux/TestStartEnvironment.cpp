// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include "platform/StartEnvironment.h"

class TestStartEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void testChildStatusesKept_data();
    void testChildStatusesKept();
};

// Two rows, so keepChildStatuses is checked both when SIGCHLD starts out ignored and when it
// starts at its default disposition.
void TestStartEnvironment::testChildStatusesKept_data()
{
    QTest::addColumn<bool>("startedIgnoring");

    QTest::addRow("started with SIGCHLD ignored") << true;
    QTest::addRow("started with SIGCHLD as usual") << false;
}

void TestStartEnvironment::testChildStatusesKept()
{
    QFETCH(bool, startedIgnoring);

    ::signal(SIGCHLD, startedIgnoring ? SIG_IGN : SIG_DFL);
    // Runs after the disposition is set. Under SIG_IGN the kernel reaps children itself, and
    // waitpid then fails with ECHILD instead of giving a status.
    StartEnvironment::keepChildStatuses();

    // A child's exit status is still there to collect, as a launch's outcome needs it.
    const pid_t child = ::fork();
    // A negative pid means fork itself failed.
    QVERIFY(child >= 0);
    if (child == 0) {
        ::_exit(3);
    }
    int status = 0;
    // waitpid returns the child's pid only if its exit status was kept for collection.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 3);
    ::signal(SIGCHLD, SIG_DFL);
}

QTEST_APPLESS_MAIN(TestStartEnvironment)
#include "TestStartEnvironment.moc"
