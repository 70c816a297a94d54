// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/linux/TestUnusableLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTest>

#include "support/TestOwnUser.h"

namespace
{
// Owner and group the "foreign" kind gives the lock file to; chown to them succeeds only for the
// superuser, which is why cannotMake refuses that kind otherwise.
constexpr uid_t kOtherUser = 65534;
} // namespace

// One row per kind that make() understands: the row name is what QTest prints, and the "kind"
// value is the key that make() and cannotMake() compare against.
void TestUnusableLock::addRows()
{
    QTest::addColumn<QString>("kind");

    QTest::addRow("a FIFO") << QStringLiteral("fifo");
    QTest::addRow("a link") << QStringLiteral("link");
    QTest::addRow("a folder") << QStringLiteral("folder");
    QTest::addRow("another user's file") << QStringLiteral("foreign");
    QTest::addRow("mode 0666") << QStringLiteral("0666");
    QTest::addRow("folder 0775 of a shared group") << QStringLiteral("group folder");
    QTest::addRow("folder 1777") << QStringLiteral("sticky folder");
}

bool TestUnusableLock::make(const QString& folder, const QString& kind)
{
    // path is the folder itself, which the two folder kinds change instead of the lock; lock is
    // the ".install-lock" file inside it.
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray lock = QFile::encodeName(folder + QStringLiteral("/.install-lock"));
    // Creates an empty regular file readable only by its owner, then sets the wanted mode with
    // chmod so the umask cannot narrow it. Without O_EXCL an existing file is reused. The result
    // is false when open, close or chmod fails.
    const auto plainFile = [&lock](mode_t mode) {
        const int fd = ::open(lock.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        return fd >= 0 && ::close(fd) == 0 && ::chmod(lock.constData(), mode) == 0;
    };
    if (kind == QLatin1String("fifo")) {
        return ::mkfifo(lock.constData(), 0600) == 0;
    }
    if (kind == QLatin1String("link")) {
        return ::symlink("/dev/null", lock.constData()) == 0;
    }
    if (kind == QLatin1String("folder")) {
        return ::mkdir(lock.constData(), 0700) == 0;
    }
    if (kind == QLatin1String("foreign")) {
        // Created as 0600 by this user, then given away; without the superuser chown fails and
        // make returns false.
        return plainFile(0600) && ::chown(lock.constData(), kOtherUser, kOtherUser) == 0;
    }
    if (kind == QLatin1String("0666")) {
        return plainFile(0666);
    }
    if (kind == QLatin1String("group folder")) {
        // A negative value means no group shared with other users is available.
        const qint64 shared = TestOwnUser::sharedGroup();
        // The folder gets this process's user as owner and the shared group, then mode 0775 so
        // members of that group may write in it.
        return shared >= 0 && ::chown(path.constData(), ::geteuid(), gid_t(shared)) == 0
            && ::chmod(path.constData(), 0775) == 0;
    }
    // The last kind; any kind not named above also ends here and yields false.
    return kind == QLatin1String("sticky folder") && ::chmod(path.constData(), 01777) == 0;
}

QString TestUnusableLock::cannotMake(const QString& kind)
{
    // Only "foreign" and "group folder" have preconditions; every other kind gets an empty reason.
    if (kind == QLatin1String("foreign") && !TestOwnUser::isSuperuser()) {
        return QStringLiteral("giving a file to another user needs the superuser");
    }
    if (kind == QLatin1String("group folder") && TestOwnUser::sharedGroup() < 0) {
        return QStringLiteral("the test's user is in no group with others, and only the superuser may give it to one");
    }
    return {};
}
