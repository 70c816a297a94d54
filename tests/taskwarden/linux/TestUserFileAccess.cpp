// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Files a user names, opened with that user's rights by a process of the superuser.

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestChildProcess.h"
#include "support/TestOtherUser.h"
#include "taskwarden/linux/UserFileAccess.h"

namespace
{
constexpr quint32 kNobody = 65534;
/** A user of the user database ("daemon"), who works in a folder of its own that nobody else may enter. */
constexpr quint32 kWorker = 1;
/** Stands for /proc/<pid>/cwd of the worker's process in a row's path. */
const QString kWorkerCwd = QStringLiteral("@cwd");

bool writeFile(const QString& path, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("bytes") == 5 && file.setPermissions(permissions);
}

/** Whether this thread creates files as the process's own user, as it did before. */
bool createsAsItself(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info = {};
    const bool own = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && info.st_gid == ::getegid();
    ::close(fd);
    return own;
}
} // namespace

class TestUserFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testOpensWithTheUsersRights_data();
    void testOpensWithTheUsersRights();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestChildProcess> m_worker;
};

void TestUserFileAccess::initTestCase()
{
    if (::geteuid() != 0) {
        QSKIP("taking on another user's rights needs the superuser");
    }
    QVERIFY(m_dir.isValid());
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir.path(), all));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("public")), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("private")), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString hidden = m_dir.filePath(QStringLiteral("hidden"));
    QVERIFY(QDir().mkpath(hidden));
    QVERIFY(QFile::setPermissions(hidden, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(writeFile(hidden + QStringLiteral("/public"), QFileDevice::ReadOwner | QFileDevice::ReadOther));

    // The worker's own folder, closed to others, holding a folder and a file open to everybody;
    // the worker's process works in there.
    const QString closed = m_dir.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(closed + QStringLiteral("/open")));
    QVERIFY(writeFile(closed + QStringLiteral("/open/public"), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    QCOMPARE(QProcess::execute(
                 QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kWorker), closed}),
        0);
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("755"), closed + QStringLiteral("/open")}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("700"), closed}), 0);
    if (!TestOtherUser::isAvailable()) {
        return;
    }
    m_worker = std::make_unique<TestChildProcess>(TestOtherUser::launcher(),
        TestOtherUser::launcherArgumentsAs(kWorker, QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && echo ready && exec cat"), QStringLiteral("sh"),
                closed + QStringLiteral("/open")}),
        QProcessEnvironment::systemEnvironment());
    QCOMPARE(m_worker->waitForLine(QStringLiteral("ready")), QStringLiteral("ready"));
}

void TestUserFileAccess::testOpensWithTheUsersRights_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("uid");
    QTest::addColumn<bool>("opened");

    QTest::addRow("readable by all, as another user") << "public" << kNobody << true;
    QTest::addRow("the owner's alone, as another user") << "private" << kNobody << false;
    QTest::addRow("in a folder only the owner may enter") << "hidden/public" << kNobody << false;
    QTest::addRow("missing") << "missing" << kNobody << false;
    QTest::addRow("the owner's alone, as its owner") << "private" << 0u << true;
    QTest::addRow("in the owner's folder, as its owner") << "hidden/public" << 0u << true;
    // Another user's working folder reached through /proc opens nothing the direct path does not.
    QTest::addRow("behind another user's closed folder") << "closed/open/public" << kNobody << false;
    QTest::addRow("the same through that user's /proc cwd") << "@cwd/public" << kNobody << false;
    // No path goes through a magic link of /proc, not even one of the user's own processes: followed
    // in the service, /proc/self and /dev/fd would be the service's descriptors.
    QTest::addRow("through the user's own /proc cwd") << "@cwd/public" << kWorker << false;
    QTest::addRow("behind the user's own closed folder") << "closed/open/public" << kWorker << true;
}

void TestUserFileAccess::testOpensWithTheUsersRights()
{
    QFETCH(QString, name);
    QFETCH(quint32, uid);
    QFETCH(bool, opened);
    QString path = m_dir.filePath(name);
    if (name.startsWith(kWorkerCwd)) {
        if (!m_worker) {
            QSKIP("a process of another user needs setpriv");
        }
        path = QStringLiteral("/proc/%1/cwd").arg(m_worker->process().processId()) + name.mid(kWorkerCwd.size());
    }

    const FileDescriptor fd = UserFileAccess::openRegularFile(path, uid);
    QCOMPARE(fd.isValid(), opened);
    if (opened) {
        char bytes[8] = {};
        QCOMPARE(::read(fd.get(), bytes, sizeof bytes), ssize_t(5));
    }
    // Afterwards the thread has all of the process's own rights again.
    const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char('/'), QLatin1Char('-'));
    QVERIFY(createsAsItself(m_dir.filePath(QStringLiteral("hidden/after-%1").arg(tag))));
}

QTEST_GUILESS_MAIN(TestUserFileAccess)
#include "TestUserFileAccess.moc"
