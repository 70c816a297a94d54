// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/AbstractNamedMutex.h"
#include "platform/UserRuntimeFolder.h"

namespace
{
// The uid the "foreign" kind chowns to. Only root can chown, so rows using it skip otherwise.
constexpr uid_t kOtherUser = 65534;
// Read, write and search for the owner only, i.e. 0700. QFileInfo reports the Owner and User flags
// together for a folder the test user owns.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

/**
 * Makes at path what kind names: "fine" a private folder, "group" and "others" one open to them,
 * "foreign" another user's, "link" a link to a private folder, "file" a plain file; anything else
 * leaves path alone. False when it could not be made.
 */
bool make(const QString& path, const QString& kind)
{
    // The target is made private first, so only the link itself makes it unsound.
    if (kind == QLatin1String("link")) {
        const QString target = path + QStringLiteral("-target");
        return QDir().mkdir(target) && QFile::setPermissions(target, kOwnerOnly) && QFile::link(target, path);
    }
    if (kind == QLatin1String("file")) {
        QFile file(path);
        // An empty plain file where a folder is expected.
        return file.open(QIODevice::WriteOnly);
    }
    if (kind != QLatin1String("fine") && kind != QLatin1String("group") && kind != QLatin1String("others")
        && kind != QLatin1String("foreign")) {
        // Other kinds, such as "none", "missing" and "relative", make nothing and count as
        // success.
        return true;
    }
    // Each folder kind starts at 0700; the kinds below then widen or re-own it.
    if (!QDir().mkdir(path) || !QFile::setPermissions(path, kOwnerOnly)) {
        return false;
    }
    if (kind == QLatin1String("group")) {
        // 0750: group may read and enter.
        return QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }
    if (kind == QLatin1String("others")) {
        // 0706: others may read and write, with no group bits.
        return QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadOther | QFileDevice::WriteOther);
    }
    if (kind == QLatin1String("foreign")) {
        // chown to another user needs superuser rights.
        return ::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
    }
    return true;
}
} // namespace

/**
 * Where the per-user lock files and the instance's state live, picked from real folders: the
 * session's runtime folder when it is sound, else a private folder of the program's own.
 */
class TestUserRuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testPick_data();
    void testPick();
    void testMadeFolderIsPrivateWhateverTheUmask();
    void testPathFollowsTheEnvironment();
    void testLockFilesGoToTheFallback();
    void testRefusedFolderTakesNoLock();

private:
    QString fallback() const;

    // A fresh temporary root for each test function. Its "tmp" stands in for TMPDIR.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The environment as it was before the test, restored in cleanup. A null value means the
    // variable was unset.
    QByteArray m_savedRuntime;
    QByteArray m_savedTemp;
};

void TestUserRuntimeFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The fallback folder is made under this "tmp".
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tmp")));
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedTemp = qgetenv("TMPDIR");
}

void TestUserRuntimeFolder::cleanup()
{
    for (const auto& [name, value] : {std::pair<const char*, QByteArray>("XDG_RUNTIME_DIR", m_savedRuntime),
             std::pair<const char*, QByteArray>("TMPDIR", m_savedTemp)}) {
        // qgetenv gives a null array for an unset variable, so unset and empty are restored
        // differently.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    // The temporary folders go only after the environment points away from them.
    m_dir.reset();
}

QString TestUserRuntimeFolder::fallback() const
{
    // Where pick is expected to put its private folder: fallbackName under the test's "tmp".
    return m_dir->filePath(QStringLiteral("tmp/") + UserRuntimeFolder::fallbackName());
}

void TestUserRuntimeFolder::testPick_data()
{
    // What XDG_RUNTIME_DIR names, what already stands where the fallback goes, and what is used:
    // "session", "fallback", or nothing with an error that says this.
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("error");

    // No session folder and nothing at the fallback path: pick makes a private fallback folder.
    QTest::addRow("unset: the private folder is made") << "unset"
                                                       << "none"
                                                       << "fallback"
                                                       << "";
    // A sound fallback folder already there is reused as it is.
    QTest::addRow("unset: the private folder made before") << "unset"
                                                           << "fine"
                                                           << "fallback"
                                                           << "";
    // A sound session folder is used, and no fallback folder gets made.
    QTest::addRow("set and fine") << "fine"
                                  << "none"
                                  << "session"
                                  << "";
    // Each unsound session folder below is passed over in favour of the fallback.
    QTest::addRow("set, open to the group") << "group"
                                            << "none"
                                            << "fallback"
                                            << "";
    QTest::addRow("set, open to others") << "others"
                                         << "none"
                                         << "fallback"
                                         << "";
    QTest::addRow("set, another user's") << "foreign"
                                         << "none"
                                         << "fallback"
                                         << "";
    QTest::addRow("set, a symbolic link") << "link"
                                          << "none"
                                          << "fallback"
                                          << "";
    QTest::addRow("set, a file") << "file"
                                 << "none"
                                 << "fallback"
                                 << "";
    // make leaves the path alone, so XDG_RUNTIME_DIR names something that does not exist.
    QTest::addRow("set, not there") << "missing"
                                    << "none"
                                    << "fallback"
                                    << "";
    // A relative name is passed over without being looked at on disk.
    QTest::addRow("set, relative") << "relative"
                                   << "none"
                                   << "fallback"
                                   << "";
    // An unsound folder already at the fallback path gives no folder, and the error says why.
    QTest::addRow("fallback open to the group") << "unset"
                                                << "group"
                                                << ""
                                                << "its mode is 0750, not 0700";
    QTest::addRow("fallback open to others") << "unset"
                                             << "others"
                                             << ""
                                             << "its mode is 0706, not 0700";
    QTest::addRow("fallback another user's")
        << "unset"
        << "foreign"
        << "" << QStringLiteral("it belongs to user %1, not to this user").arg(kOtherUser);
    QTest::addRow("fallback a symbolic link") << "unset"
                                              << "link"
                                              << ""
                                              << "it is a symbolic link";
    QTest::addRow("fallback a file") << "unset"
                                     << "file"
                                     << ""
                                     << "it is not a folder";
    // The temporary folder itself does not exist, so the fallback cannot be made under it.
    QTest::addRow("no temporary folder") << "unset"
                                         << "no temp"
                                         << ""
                                         << "cannot be made: No such file or directory";
}

void TestUserRuntimeFolder::testPick()
{
    QFETCH(QString, session);
    QFETCH(QString, existing);
    QFETCH(QString, used);
    QFETCH(QString, error);

    // Both "foreign" rows need chown, so they are skipped unless running as root.
    if ((session == QLatin1String("foreign") || existing == QLatin1String("foreign")) && ::geteuid() != 0) {
        QSKIP("a folder of another user can only be made by the superuser (chown); run the test as root for this row");
    }
    QString sessionFolder;
    if (session == QLatin1String("relative")) {
        // A bare relative name; nothing is created for it.
        sessionFolder = QStringLiteral("runtime");
    } else if (session != QLatin1String("unset")) {
        sessionFolder = m_dir->filePath(QStringLiteral("runtime"));
        QVERIFY(make(sessionFolder, session));
    }
    QString temp = m_dir->filePath(QStringLiteral("tmp"));
    if (existing == QLatin1String("no temp")) {
        // "gone" is never created, so nothing is made at the fallback path.
        temp = m_dir->filePath(QStringLiteral("gone"));
    } else {
        // For "none", make creates nothing.
        QVERIFY(make(fallback(), existing));
    }

    QString message;
    QString notice;
    // pick gets both folders directly. It fills message when it refuses and notice when it passes
    // over the session folder.
    const QString picked = UserRuntimeFolder::pick(sessionFolder, temp, &message, &notice);
    // A session folder passed over is named in the notice, with the reason.
    const bool passedOver = !sessionFolder.isEmpty() && used != QLatin1String("session");
    // The notice starts with the "is not used" text exactly when a session folder was named but
    // not picked. With "unset" it does not.
    QCOMPARE(notice.startsWith(QStringLiteral("XDG_RUNTIME_DIR \"%1\" is not used: ").arg(sessionFolder)), passedOver);
    if (used == QLatin1String("session")) {
        QCOMPARE(picked, sessionFolder);
        QVERIFY(!QFileInfo::exists(fallback()));
    } else if (used == QLatin1String("fallback")) {
        QCOMPARE(picked, fallback());
        const QFileInfo made(picked);
        // The fallback must be a real folder, owned by the effective user, with mode exactly 0700.
        QVERIFY(made.isDir() && !made.isSymLink());
        QCOMPARE(made.ownerId(), ::geteuid());
        QCOMPARE(made.permissions(), kOwnerOnly);
    } else {
        QCOMPARE(picked, QString());
        // In the "no temp" row, the folder that could not be made lies under "gone".
        const QString folder = existing == QLatin1String("no temp")
            ? m_dir->filePath(QStringLiteral("gone/") + UserRuntimeFolder::fallbackName())
            : fallback();
        // The message names the folder the user has to look at.
        QVERIFY2(message.contains(QLatin1Char('"') + folder + QLatin1Char('"')), qPrintable(message));
        // The message also carries the reason given in the row.
        QVERIFY2(message.contains(error), qPrintable(message));
        // Nothing of it was changed to make it fit.
        QCOMPARE(QFileInfo(folder).isSymLink(), existing == QLatin1String("link"));
    }
}

void TestUserRuntimeFolder::testMadeFolderIsPrivateWhateverTheUmask()
{
    // Under umask 0277, mkdir with 0777 yields 0777 & ~0277 = 0500, so pick must set 0700 itself.
    const mode_t previous = ::umask(0277);
    // An empty session folder means only the fallback can be picked.
    const QString picked = UserRuntimeFolder::pick({}, m_dir->filePath(QStringLiteral("tmp")));
    ::umask(previous);
    QCOMPARE(picked, fallback());
    QCOMPARE(QFileInfo(picked).permissions(), kOwnerOnly);
}

void TestUserRuntimeFolder::testPathFollowsTheEnvironment()
{
    const QString session = m_dir->filePath(QStringLiteral("runtime"));
    QVERIFY(make(session, QStringLiteral("fine")));
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("tmp"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session));
    // path() follows XDG_RUNTIME_DIR and TMPDIR as they are when called.
    QCOMPARE(UserRuntimeFolder::path(), session);

    qunsetenv("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR unset, the fallback under TMPDIR is used.
    QCOMPARE(UserRuntimeFolder::path(), fallback());

    // An unsound session folder is passed over, and the log says why.
    QVERIFY(QFile::setPermissions(session, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session));
    // The notice is logged as a warning; ignoreMessage fails the test unless exactly this text is
    // logged.
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral("XDG_RUNTIME_DIR \"%1\" is not used: its mode is 0750, not 0700.").arg(session)));
    QCOMPARE(UserRuntimeFolder::path(), fallback());
}

void TestUserRuntimeFolder::testLockFilesGoToTheFallback()
{
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("tmp"))));
    // The named mutex keeps its lock file in the runtime folder, which here is the fallback.
    const std::unique_ptr<AbstractNamedMutex> mutex = AbstractNamedMutex::create(QStringLiteral("session mutex"));
    QVERIFY(mutex);
    QVERIFY(mutex->isOwner());
    // The lock file is named after the mutex, with ".lock" appended.
    QVERIFY(QFileInfo(fallback() + QStringLiteral("/session mutex.lock")).isFile());
    // Another process of the user meets it there.
    const std::unique_ptr<AbstractNamedMutex> again = AbstractNamedMutex::create(QStringLiteral("session mutex"));
    QVERIFY(again);
    // A second create with the same name succeeds but does not own the lock.
    QVERIFY(!again->isOwner());
}

void TestUserRuntimeFolder::testRefusedFolderTakesNoLock()
{
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("tmp"))));
    // The fallback path is a link to a private folder, which pick refuses.
    QVERIFY(make(fallback(), QStringLiteral("link")));
    QTest::ignoreMessage(QtCriticalMsg,
        qPrintable(QStringLiteral("The runtime folder \"%1\" is refused: it is a symbolic link.").arg(fallback())));
    // create returns null and logs the refusal as critical, instead of using the folder.
    QVERIFY(!AbstractNamedMutex::create(QStringLiteral("session mutex")));
    // No lock file was written through the link into its target.
    QVERIFY(!QFileInfo::exists(fallback() + QStringLiteral("-target/session mutex.lock")));
}

QTEST_APPLESS_MAIN(TestUserRuntimeFolder)
#include "TestUserRuntimeFolder.moc"
