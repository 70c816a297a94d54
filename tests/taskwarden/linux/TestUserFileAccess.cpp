// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Files a user names, opened with that user's rights by a process of the superuser.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "taskwarden/linux/UserFileAccess.h"

namespace
{
constexpr quint32 kNobody = 65534;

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
}

void TestUserFileAccess::testOpensWithTheUsersRights()
{
    QFETCH(QString, name);
    QFETCH(quint32, uid);
    QFETCH(bool, opened);

    const FileDescriptor fd = UserFileAccess::openRegularFile(m_dir.filePath(name), uid);
    QCOMPARE(fd.isValid(), opened);
    if (opened) {
        char bytes[8] = {};
        QCOMPARE(::read(fd.get(), bytes, sizeof bytes), ssize_t(5));
    }
    // Afterwards the thread has all of the process's own rights again.
    QVERIFY(createsAsItself(m_dir.filePath(QStringLiteral("hidden/after-%1").arg(QTest::currentDataTag()))));
}

QTEST_GUILESS_MAIN(TestUserFileAccess)
#include "TestUserFileAccess.moc"
