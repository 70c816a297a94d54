// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Root's signed updates through the built taskwarden while three other users flood it: one with
// updates of a 16 MiB signed program that name one folder 12,000 times, two with updates naming
// 8,000 folders, each sender closing its connection half a second after it sent eight tasks.
// Prints how many of root's connects and updates went through, the median and longest update,
// and, five seconds after the flood ended, the service's own threads and the cores it still
// burns. Needs the superuser and setpriv; run by scripts/benchmark-taskwarden-flood.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "TaskProbeFixture.h"
#include "TaskwardenTestClient.h"
#include "support/TestChildProcess.h"
#include "support/TestFiles.h"
#include "support/TestOtherUser.h"

namespace
{
// The name of the service's socket inside runDir, where both root's client and the flood connect.
const QString kSocketName = QStringLiteral("84C98A92-53D1-4833-9FC9-F683966BB96D");
// Root keeps sending updates for this long, 30 seconds, while the flood runs.
constexpr qint64 kFloodMs = 30000;

/** Clock ticks of CPU the process has used, user and system. */
qint64 cpuTicks(qint64 pid)
{
    const QByteArray stat = TestFiles::read(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name in parentheses may hold spaces, so splitting starts two characters after
    // the last ')', at the state field. Index 11 and 12 are then user and system time.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// folderOptions(1, 12000) repeats "/DIR /tmp " 12,000 times. folderOptions(8000, 1) gives "/DIR
// /tmp/f0 /DIR /tmp/f1 ..." through f7999.
QString folderOptions(int folders, int repeats)
{
    QString text;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int folder = 0; folder < folders; ++folder) {
            text += folders == 1 ? QStringLiteral("/DIR /tmp ") : QStringLiteral("/DIR /tmp/f%1 ").arg(folder);
        }
    }
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!TestOtherUser::isAvailable()) {
        std::fprintf(stderr, "taskwarden flood: needs the superuser and setpriv, to send as other users\n");
        return 2;
    }
    TaskProbeFixture probe;
    const QString large = probe.dir() + QStringLiteral("/large-signed");
    const QString padded = large + QStringLiteral(".unsigned");
    // The signed probe is copied, padded to 16 MiB, signed into large, and made readable and
    // executable by others, so that the other users' clients can name it.
    if (!probe.isValid() || !QFile::copy(probe.signedProbe(), padded) || !QFile(padded).resize(16LL * 1024 * 1024)
        || !probe.sign(padded, large)
        || !QFile::setPermissions(large, QFile::permissions(large) | QFileDevice::ReadOther | QFileDevice::ExeOther)) {
        std::fprintf(stderr, "taskwarden flood: the signed programs could not be made\n");
        return 1;
    }
    const QString runDir = probe.socketDir() + QStringLiteral("/run");
    QProcessEnvironment environment = probe.environment();
    environment.insert(QStringLiteral("TAV_ADMIN_SOCKET_DIR"), runDir);
    TestChildProcess service(QStringLiteral(TAV_TASKWARDEN), {}, environment);
    const QString socket = runDir + QLatin1Char('/') + kSocketName;
    if (!TaskwardenTestClient(socket).connectToServer()) {
        std::fprintf(stderr, "taskwarden flood: the service did not start\n%s", qPrintable(service.errorOutput()));
        return 1;
    }
    const qint64 pid = service.process().processId();

    // For sh -c, $0 is the client, $1 the large program and $2 the folder options. timeout cuts
    // each client off after half a second, and the loop starts the next one straight away.
    const QString loop
        = QStringLiteral("while :; do timeout 0.5 \"$0\" --many 8 \"$1\" \"$2\" 1 >/dev/null 2>&1; done");
    std::vector<std::unique_ptr<TestChildProcess>> flood;
    const QString repeated = folderOptions(1, 12000);
    const QString spread = folderOptions(8000, 1);
    // The first uid sends the one repeated folder, the other two the 8,000 spread folders.
    for (const quint32 uid : {65534u, 65533u, 65532u}) {
        flood.push_back(std::make_unique<TestChildProcess>(TestOtherUser::launcher(),
            TestOtherUser::launcherArgumentsAs(uid, QStringLiteral("sh"),
                {QStringLiteral("-c"), loop, QStringLiteral(TAV_TASKWARDEN_CLIENT), large,
                    uid == 65534u ? repeated : spread}),
            environment));
    }

    QList<qint64> times;
    int refusedConnects = 0;
    int failedUpdates = 0;
    QElapsedTimer all;
    all.start();
    // A refused connect still advances id through continue. It skips the 200 ms pause and records
    // no time, so retries come at once.
    for (quint32 id = 1; all.elapsed() < kFloodMs; ++id) {
        QElapsedTimer one;
        one.start();
        TaskwardenTestClient client(socket);
        if (!client.connectToServer()) {
            ++refusedConnects;
            continue;
        }
        AdminTask update = makeCreateProcessTask(probe.signedProbe(),
            TaskProbeFixture::probeArgs(probe.newReport(), {QStringLiteral("exit"), QStringLiteral("0")}), true, id);
        update.type = AdminTaskType::UpdateApp;
        AdminTaskResult result;
        // An update that takes longer than 120 s to answer counts as failed. Its time is still
        // recorded below.
        const bool done = client.sendTask(update) && client.waitForResult(result, 120000);
        if (!done || !result.error.empty() || result.createProcess.exitCode != 0) {
            ++failedUpdates;
        }
        times << one.elapsed();
        QThread::msleep(200);
    }
    // Destroys the flood's senders before the counts are printed and the pause below begins.
    flood.clear();
    std::sort(times.begin(), times.end());
    std::printf("root connects refused: %d\nroot updates: %lld, not answered with exit 0: %d\n", refusedConnects,
        static_cast<long long>(times.size()), failedUpdates);
    // For an even count, the upper of the two middle times is taken. With no times, both values
    // print as 0.
    std::printf("update median: %lld ms, longest: %lld ms\n", times.value(times.size() / 2),
        times.isEmpty() ? 0LL : times.last());

    // Waits five seconds after the flood, then samples the service's CPU ticks over two seconds.
    // For example, 300 ticks at 100 ticks per second gives 300 / 200 = 1.5 cores.
    QThread::msleep(5000);
    const qint64 before = cpuTicks(pid);
    QThread::msleep(2000);
    QProcess getconf;
    getconf.start(QStringLiteral("getconf"), {QStringLiteral("CLK_TCK")});
    getconf.waitForFinished();
    // At least 1, so a failed or empty getconf answer cannot make the division below fail.
    const double ticksPerSecond = std::max(1, getconf.readAllStandardOutput().trimmed().toInt());
    const double cores = static_cast<double>(cpuTicks(pid) - before) / (2.0 * ticksPerSecond);
    std::printf(
        "5 s after the flood: %d threads of its own, %.2f cores busy\n", TestChildProcess::ownThreadCount(pid), cores);
    // Only refused connects and failed updates decide the exit status; the thread count and busy
    // cores are printed, not checked.
    return failedUpdates == 0 && refusedConnects == 0 ? 0 : 1;
}
