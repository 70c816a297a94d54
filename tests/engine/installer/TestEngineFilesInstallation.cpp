// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <unistd.h>

#include <QtTest>

#include "kescl/admintasks/AdminTaskClientUid.h"
#include "platform/AbstractProgramFolderLock.h"
#include "support/TestChildProcess.h"
#include "support/TestFiles.h"
#include "support/TestOtherUser.h"
#include "support/TestOwnUser.h"

namespace
{

// The files a complete install puts in place, as paths relative to the target folder. Because
// locales/en-US.pak lies in a subfolder, the install also has to create locales, and several tests
// block that folder, link it elsewhere or hand it to another user.
const QStringList kEngineFiles {QStringLiteral("libcef.so"), QStringLiteral("icudtl.dat"), QStringLiteral("cef.pak"),
    QStringLiteral("locales/en-US.pak")};
/** 0755: the mode of a program file, and of a folder every user may enter. */
const QFileDevice::Permissions kReadableByAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
/** The program file that makes a folder a program folder of tavdesk. */
const QString kProgramFile = QStringLiteral("tavdesk");

/** names, and the program file, sorted as installedFiles lists them. */
QStringList withProgramFile(QStringList names)
{
    // names is a copy, so the caller's list is not changed. For example,
    // withProgramFile({"locales"}) gives "locales" and the program file in sorted order, and
    // withProgramFile({}) gives the program file alone.
    names << kProgramFile;
    names.sort();
    return names;
}

QByteArray contents(const QString& path)
{
    // A missing or unreadable file gives an empty array, the same as an empty file. A comparison
    // against a file that does hold bytes then fails, and the test goes on instead of stopping.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates or truncates the file. It succeeds only when every byte is written by the one write
    // call, and the file is closed when the QFile goes out of scope.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/** "mode:owner" of a file, or of a link itself, as the system shows them. */
QString modeAndOwner(const QString& path)
{
    QProcess stat;
    // %a prints the permission bits in octal without a leading zero, and %u prints the numeric
    // owner. For example, a root-owned file of mode 0600 gives "600:0". A missing path prints
    // nothing, and a stat that does not finish within Qt's default 30 seconds gives the null
    // string, so either way the comparison fails.
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a:%u"), path});
    return stat.waitForFinished() ? QString::fromLatin1(stat.readAllStandardOutput()).trimmed() : QString();
}

bool changeOwner(const QString& path, const QString& owner)
{
    // With -h, chown changes a symbolic link itself rather than what it points to, which
    // plantLinks needs. owner may be "uid:gid" or a uid alone. Only exit code 0 counts as success,
    // so -2 (could not start) and -1 (crashed) from execute are failures too.
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-h"), owner, path}) == 0;
}

/**
 * Makes folder a program folder of tavdesk, as an install lays it out: the program file in it, of
 * owner (the test's own user when empty, whom the installer runs as).
 */
bool makeProgramFolder(const QString& folder, QString owner = QString())
{
    if (owner.isEmpty()) {
        owner = TestOwnUser::owner();
    }
    const QString program = folder + QLatin1Char('/') + kProgramFile;
    // Stops at the first step that fails, so false can leave a partly made folder behind. mkpath
    // also accepts a folder that already exists, so the function also works on m_dir->path()
    // itself. The program file gets mode 0755 before it is given to owner, and the folder is given
    // away last.
    return QDir().mkpath(folder) && writeFile(program, "#!/bin/sh\n") && QFile::setPermissions(program, kReadableByAll)
        && changeOwner(program, owner) && changeOwner(folder, owner);
}

void appendNumber(QByteArray& bytes, quint64 value, int size)
{
    // Appends the lowest byte first and keeps only size bytes. For example, appendNumber(b, 700,
    // 4) adds BC 02 00 00. Any higher bytes that do not fit in size are dropped without notice.
    for (int i = 0; i < size; ++i) {
        bytes += char((value >> (8 * i)) & 0xff);
    }
}

/** An installer of the build's program that carries one file, name, with the mode its payload states. */
QByteArray installerWithMode(const QString& name, quint32 mode, const QByteArray& bytes)
{
    // The stub is the installer program with no payload. If it cannot be read, installer starts
    // empty and stubSize is zero, and the run then fails on a file that cannot be started.
    QByteArray installer = contents(QStringLiteral(TAV_ENGINE_INSTALLER_STUB));
    const quint64 stubSize = quint64(installer.size());
    const QByteArray encodedName = name.toUtf8();
    // One entry follows the stub: the name's length in 4 bytes, the UTF-8 name, the stated mode in
    // 4 bytes, the content length in 8 bytes, then the contents.
    appendNumber(installer, quint64(encodedName.size()), 4);
    installer += encodedName;
    appendNumber(installer, mode, 4);
    appendNumber(installer, quint64(bytes.size()), 8);
    installer += bytes;
    // The trailer at the very end records where the entry begins (the stub's size), then an entry
    // count of 1, then the marker. A reader that starts from the end of the file can therefore
    // find the payload.
    appendNumber(installer, stubSize, 8);
    appendNumber(installer, 1, 4);
    installer += "TAVENG01";
    return installer;
}

QString source(const QString& name)
{
    // Gives the build's copy that an installed file must match byte for byte. The library comes
    // from its own build path, and every other name comes from the data folder with its subpath
    // kept, so locales/en-US.pak maps to TAV_ENGINE_DATA/locales/en-US.pak.
    return name == QLatin1String("libcef.so") ? QStringLiteral(TAV_ENGINE_LIBRARY)
                                              : QStringLiteral(TAV_ENGINE_DATA "/") + name;
}

} // namespace

/** The built engine installer, run as the program runs it. */
class TestEngineFilesInstallation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testInstallsEveryFile();
    void testReinstallReplaces();
    void testRefused_data();
    void testRefused();
    void testDamagedInstallerInstallsNothing();
    void testFailureLeavesNoEngine();
    void testUnwritableFolderRefused();
    void testOrdinaryUserInstallsIntoOwnFolder();
    void testAppendedSignature_data();
    void testAppendedSignature();
    void testLeftoversOfKilledInstallRemoved();
    void testWaitsForFolderLock();
    void testOtherUserHoldsNothingBack();
    void testPayloadModeReduced_data();
    void testPayloadModeReduced();
    void testPlantedLinksInUsersFolder();
    void testLinkSwappedInAfterWrite();
    void testLinkedFolderWhereRootWorks();
    void testFolderOthersMayChangeRefused_data();
    void testFolderOthersMayChangeRefused();
    void testPrivateGroupFolder_data();
    void testPrivateGroupFolder();
    void testLockOfAnotherFolderRefused();
    void testNamedLockCountsOnlyUnderItsKeeper();
    void testSuperuserInstallsOnlyIntoAskersProgramFolder_data();
    void testSuperuserInstallsOnlyIntoAskersProgramFolder();

private:
    /** Runs the installer; as the superuser, for the task of m_askingUid when that is not null. */
    int run(const QStringList& arguments, const QString& installer = QStringLiteral(TAV_ENGINE_INSTALLER),
        const QString& lockNamed = QString());
    // Lists paths relative to folder, with hidden names such as .notes.installing and nested ones
    // such as locales/en-US.pak, as the expectations below show. Folders themselves do not appear
    // as entries, and neither do the .install-lock and .install-status files that
    // testNamedLockCountsOnlyUnderItsKeeper writes.
    QStringList installedFiles(const QString& folder) const;
    /** A file only the superuser may read, which the attacks aim at; "" when it cannot be made. */
    QString makeSecret();
    /** Links, owned by the other user, in place of every name the installer writes in folder. */
    bool plantLinks(const QString& folder, const QString& target);
    // Checks both the bytes and mode:owner, so the check fails if the secret is overwritten,
    // truncated, given to another owner or given another mode.
    void verifySecretUntouched(const QString& secret);
    /** Whether the tests run as the superuser and can act as the other user, the attacker. */
    static bool canAttack();
    /** A per-user program folder of the other user, and the secret; false when they cannot be made. */
    bool makeUsersFolder(QString& folder, QString& secret);

    // Replaced in init before every test and every data row. Replacing it deletes the previous
    // temporary folder, so no test sees files left by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A null string means run passes no asker variable at all. An empty but non-null string is
    // passed as an empty value, and the "asking user empty" row depends on that difference.
    QString m_askingUid;
};

void TestEngineFilesInstallation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Cleared back to null so that a uid set by makeUsersFolder or by a data row never carries
    // over into the next test.
    m_askingUid.clear();
}

int TestEngineFilesInstallation::run(const QStringList& arguments, const QString& installer, const QString& lockNamed)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are first removed from the inherited environment, so values set in the shell
    // that runs the tests cannot change the outcome. Each is then set only when this call asks for
    // it.
    environment.remove(QString::fromLatin1(kAdminTaskClientUidVariable));
    environment.remove(QString::fromLatin1(AbstractProgramFolderLock::kEnvironmentName));
    if (!lockNamed.isEmpty()) {
        environment.insert(QString::fromLatin1(AbstractProgramFolderLock::kEnvironmentName), lockNamed);
    }
    if (!m_askingUid.isNull()) {
        environment.insert(QString::fromLatin1(kAdminTaskClientUidVariable), m_askingUid);
    }
    process.setProcessEnvironment(environment);
    process.start(installer, arguments);
    // A run that takes longer than 60 s, crashes or is killed gives -1, which matches no expected
    // exit code. A process still running on timeout is killed when the QProcess is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}

QStringList TestEngineFilesInstallation::installedFiles(const QString& folder) const
{
    return TestFiles::installedFiles(folder);
}

void TestEngineFilesInstallation::testInstallsEveryFile()
{
    // The folder name contains a space and is passed as its own argument after /DIR, so it has to
    // reach the installer as a single value.
    const QString folder = m_dir->filePath(QStringLiteral("My Programs"));
    QVERIFY(makeProgramFolder(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"), QStringLiteral("/SUPPRESSMSGBOXES"),
                 QStringLiteral("/DIR"), folder}),
        0);
    // Exactly the engine files plus the program file. Because installedFiles includes hidden
    // names, this also shows that no temporary .installing files were left behind.
    QCOMPARE(installedFiles(folder), withProgramFile(kEngineFiles));
    for (const QString& name : kEngineFiles) {
        QCOMPARE(contents(folder + QLatin1Char('/') + name), contents(source(name)));
    }
}

void TestEngineFilesInstallation::testReinstallReplaces()
{
    const QString folder = m_dir->path();
    QVERIFY(makeProgramFolder(folder));
    QFile stale(m_dir->filePath(QStringLiteral("cef.pak")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    // Uses the single-argument /DIR=folder form. The stale five-byte cef.pak must come out as the
    // build's copy, not be kept or appended to.
    QCOMPARE(run({QStringLiteral("/DIR=") + folder}), 0);
    QCOMPARE(contents(m_dir->filePath(QStringLiteral("cef.pak"))), contents(source(QStringLiteral("cef.pak"))));
}

void TestEngineFilesInstallation::testRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    // Exit code 1 stands for a folder the installer will not install into, and 2 for a command
    // line it rejects, as the rows pair them. "@" stands for the temporary folder and is replaced
    // in testRefused.
    QTest::addRow("missing folder") << QStringList {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"),
        QStringLiteral("@/absent")} << 1;
    QTest::addRow("folder is a file") << QStringList {QStringLiteral("/DIR"), QStringLiteral("@/file")} << 1;
    QTest::addRow("no folder") << QStringList {QStringLiteral("/VERYSILENT")} << 2;
    QTest::addRow("/DIR without a value") << QStringList {QStringLiteral("/DIR")} << 2;
    QTest::addRow("unknown option") << QStringList {QStringLiteral("/DIR"), QStringLiteral("@"),
        QStringLiteral("/TASKS=x")} << 2;
}

void TestEngineFilesInstallation::testRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QVERIFY(makeProgramFolder(m_dir->path()));
    QFile file(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Replaces every "@" inside each argument. For example, "@/absent" becomes the temporary
    // folder's path followed by "/absent".
    arguments.replaceInStrings(QStringLiteral("@"), m_dir->path());
    QCOMPARE(run(arguments), exitCode);
    // Whatever the reason for the refusal, the folder still holds only the empty file and the
    // program file, so nothing was written.
    QCOMPARE(installedFiles(m_dir->path()), withProgramFile({QStringLiteral("file")}));
}

void TestEngineFilesInstallation::testDamagedInstallerInstallsNothing()
{
    const QString damaged = m_dir->filePath(QStringLiteral("damaged.exe"));
    const QByteArray whole = contents(QStringLiteral(TAV_ENGINE_INSTALLER));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Cuts off the last 1000 bytes. In the layout installerWithMode builds, that is where the
    // trailer and the end of the last file's contents lie.
    file.write(whole.left(whole.size() - 1000));
    file.close();
    // A freshly written file is not executable, so without this the start itself would fail and
    // run would give -1 instead of the installer's own exit code 1.
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    const QString folder = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(makeProgramFolder(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, damaged), 1);
    QCOMPARE(installedFiles(folder), withProgramFile({}));
}

void TestEngineFilesInstallation::testFailureLeavesNoEngine()
{
    // "locales" taken by a file: the English texts cannot be written, so nothing may be put in place.
    QVERIFY(makeProgramFolder(m_dir->path()));
    QFile blocker(m_dir->filePath(QStringLiteral("locales")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The install fails only once it reaches locales/en-US.pak. Expecting just the blocker and the
    // program file shows that files written before that point were not left in place either.
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), m_dir->path()}), 1);
    QCOMPARE(installedFiles(m_dir->path()), withProgramFile({QStringLiteral("locales")}));
}

void TestEngineFilesInstallation::testUnwritableFolderRefused()
{
    // A folder the installer's user may enter but not write to. The superuser writes anywhere, so
    // as the superuser the installer runs as the unprivileged other user.
    const bool asOtherUser = ::geteuid() == 0;
    if (asOtherUser && !TestOtherUser::isAvailable()) {
        QSKIP("the superuser cannot start programs as uid 65534 here (setpriv failed)");
    }
    const QString folder = m_dir->filePath(QStringLiteral("Program"));
    QVERIFY(QDir().mkpath(folder));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The parent stays enterable by everyone so that uid 65534 can reach the folder, and writable
    // by its owner so that the temporary folder can still be deleted.
    QVERIFY(QFile::setPermissions(m_dir->path(), readOnly | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(folder, asOtherUser ? readOnly | QFileDevice::WriteOwner : readOnly));
    const QStringList arguments {QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"),
        QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/DIR"), folder};

    QProcess process;
    if (asOtherUser) {
        process.start(TestOtherUser::launcher(),
            TestOtherUser::launcherArguments(QStringLiteral(TAV_ENGINE_INSTALLER), arguments));
    } else {
        process.start(QStringLiteral(TAV_ENGINE_INSTALLER), arguments);
    }
    QVERIFY(process.waitForFinished(60000));
    // Write permission is given back to the owner before any comparison can return early, so the
    // temporary folder can be removed whatever the outcome.
    QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(installedFiles(folder).isEmpty());
}

void TestEngineFilesInstallation::testAppendedSignature_data()
{
    QTest::addColumn<int>("signatureSize");
    QTest::addColumn<quint32>("statedSize");
    QTest::addColumn<int>("exitCode");

    // The stated length equals the 700 bytes of signature that were appended. Skipping back over
    // signature, block and marker by that length lands exactly on the installer's own end.
    QTest::addRow("signed release") << 700 << 700u << 0;
    // A length far larger than the whole file would point to a place before the file's first byte,
    // so the installer must refuse rather than read from there.
    QTest::addRow("stated length past the start") << 700 << 0xfffffff0u << 1;
    // The length is off by one, so the end it gives lies one byte inside the signature, where the
    // installer's own trailer is not found.
    QTest::addRow("stated length too short") << 700 << 699u << 1;
}

void TestEngineFilesInstallation::testAppendedSignature()
{
    QFETCH(int, signatureSize);
    QFETCH(quint32, statedSize);
    QFETCH(int, exitCode);
    // The layout scripts/sign-file appends; the installer only has to find its files before it.
    QByteArray signedBytes = contents(QStringLiteral(TAV_ENGINE_INSTALLER)) + QByteArray(signatureSize, '\x30');
    signedBytes += QByteArray("\0\0\2\0\0\0\0\0", 8);
    // Written highest byte first, unlike appendNumber. For example, 700 is appended as 00 00 02
    // BC.
    for (int shift = 24; shift >= 0; shift -= 8) {
        signedBytes += char((statedSize >> shift) & 0xff);
    }
    signedBytes += "~Module signature appended~\n";
    const QString installer = m_dir->filePath(QStringLiteral("signed.exe"));
    QFile file(installer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(signedBytes);
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    const QString folder = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(makeProgramFolder(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, installer), exitCode);
    QCOMPARE(installedFiles(folder), withProgramFile(exitCode == 0 ? kEngineFiles : QStringList()));
}

namespace
{
const QByteArray kSecret("only the superuser may read this\n");
// The "uid:gid" form is for chown. kOtherUid is what modeAndOwner shows as the owner and what run
// passes as the asker.
const QString kOtherUser = QStringLiteral("65534:65534");
const QString kOtherUid = QStringLiteral("65534");
} // namespace

QString TestEngineFilesInstallation::makeSecret()
{
    // Reachable by the other user, but readable by the superuser alone.
    if (!QFile::setPermissions(m_dir->path(), kReadableByAll)) {
        return {};
    }
    const QString secret = m_dir->filePath(QStringLiteral("secret"));
    // Created by the test's user, who is root in every test that uses a secret because canAttack
    // is checked first, so verifySecretUntouched expects "600:0".
    if (!writeFile(secret, kSecret)
        || !QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return {};
    }
    return secret;
}

bool TestEngineFilesInstallation::plantLinks(const QString& folder, const QString& target)
{
    for (const QString& name : kEngineFiles) {
        const QString path = QDir(folder).filePath(name);
        const QFileInfo info(path);
        // For example, locales/en-US.pak also gets the link locales/.en-US.pak.installing. The
        // other user's links thus take both the final name and the hidden name beside it.
        const QString hidden = info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".installing"));
        // For a top-level name, info.path() is folder itself, so the folder also passes to the
        // other user. testFolderOthersMayChangeRefused gives it back to root afterwards.
        if (!QDir().mkpath(info.path()) || !changeOwner(info.path(), kOtherUser)) {
            return false;
        }
        for (const QString& link : {path, hidden}) {
            // QFile::link fails on a name that already exists, so calling this twice on one folder
            // returns false. A false return can leave some of the links already made.
            if (!QFile::link(target, link) || !changeOwner(link, kOtherUser)) {
                return false;
            }
        }
    }
    return true;
}

bool TestEngineFilesInstallation::canAttack()
{
    // Both are needed: the superuser to hand files to others and to keep the secret unreadable by
    // them, and TestOtherUser to start programs as uid 65534.
    return ::geteuid() == 0 && TestOtherUser::isAvailable();
}

bool TestEngineFilesInstallation::makeUsersFolder(QString& folder, QString& secret)
{
    secret = makeSecret();
    folder = m_dir->filePath(QStringLiteral("user-program"));
    // Its owner asks for the install, through the task service.
    m_askingUid = kOtherUid;
    return !secret.isEmpty() && makeProgramFolder(folder, kOtherUser);
}

void TestEngineFilesInstallation::verifySecretUntouched(const QString& secret)
{
    QCOMPARE(contents(secret), kSecret);
    QCOMPARE(modeAndOwner(secret), QStringLiteral("600:0"));
}

void TestEngineFilesInstallation::testLeftoversOfKilledInstallRemoved()
{
    // What installs killed half-way left: one of today's names, one from before names were unique.
    const QString folder = m_dir->path();
    QVERIFY(makeProgramFolder(folder));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("locales"))));
    // Three leftovers carry engine file names, one of them inside locales, and must be gone after
    // the run. .notes.installing has the same suffix but no engine name, so it must stay.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral(".cef.pak.4711-0badf00d.installing")), "half"));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral(".icudtl.dat.installing")), "half"));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("locales/.en-US.pak.12-00000001.installing")), "half"));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral(".notes.installing")), "not ours"));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}), 0);
    QCOMPARE(installedFiles(folder), withProgramFile(kEngineFiles + QStringList {QStringLiteral(".notes.installing")}));
}

void TestEngineFilesInstallation::testWaitsForFolderLock()
{
    // Another installer works in the folder: this one must not write a thing until it is done.
    const QString folder = m_dir->path();
    QVERIFY(makeProgramFolder(folder));
    auto lock = AbstractProgramFolderLock::create(folder);
    QVERIFY(lock);
    // The test takes the folder's lock itself and holds it until lock is reset.
    QVERIFY(lock->tryLock());
    TestChildProcess installer(QStringLiteral(TAV_ENGINE_INSTALLER),
        {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, QProcessEnvironment::systemEnvironment());
    QVERIFY(installer.isRunning());
    QTest::qWait(1000);
    // A full second later the installer is still running and has written nothing, so it waits
    // rather than failing or writing.
    QVERIFY(installer.isRunning());
    QCOMPARE(installedFiles(folder), withProgramFile({}));
    // Destroying the lock object lets the waiting installer go on, and it then has up to 60 s to
    // finish with every file in place.
    lock.reset();
    QCOMPARE(installer.waitForExit(60000), 0);
    QCOMPARE(installedFiles(folder), withProgramFile(kEngineFiles));
}

void TestEngineFilesInstallation::testOtherUserHoldsNothingBack()
{
    if (!canAttack()) {
        QSKIP("acting as another user needs the superuser and setpriv");
    }
    // A program folder as installed, which every user may enter and read, and so lock.
    QVERIFY(QFile::setPermissions(m_dir->path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString folder = m_dir->path();
    QVERIFY(makeProgramFolder(folder));
    // flock -n fails at once if the lock is taken. Otherwise it holds a lock on the folder, prints
    // "held" and keeps it until a line arrives on its standard input, which the test never sends.
    TestChildProcess other(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral("flock"),
            {QStringLiteral("-n"), folder, QStringLiteral("-c"), QStringLiteral("echo held; read line")}),
        QProcessEnvironment::systemEnvironment());
    QCOMPARE(other.waitForLine(QStringLiteral("held")), QStringLiteral("held"));

    // The install completes while the other user still holds that lock, so a lock any user can
    // take on the folder does not hold the install up.
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}), 0);
    QCOMPARE(installedFiles(folder), withProgramFile(kEngineFiles));
}

void TestEngineFilesInstallation::testPayloadModeReduced_data()
{
    QTest::addColumn<quint32>("statedMode");
    QTest::addColumn<QString>("installedMode");

    // 04777 becomes 755: the set-user-id bit and write for group and others are cleared, and all
    // read and execute bits are kept.
    QTest::addRow("set-user-id, writable by all") << quint32(04777) << QStringLiteral("755");
    QTest::addRow("set-group-id") << quint32(02755) << QStringLiteral("755");
    // 01644 becomes 644: only the sticky bit goes.
    QTest::addRow("sticky") << quint32(01644) << QStringLiteral("644");
    QTest::addRow("writable by group") << quint32(0664) << QStringLiteral("644");
    // 0700 stays 700: nothing is added, and it is not widened to 755.
    QTest::addRow("owner only") << quint32(0700) << QStringLiteral("700");
}

void TestEngineFilesInstallation::testPayloadModeReduced()
{
    QFETCH(quint32, statedMode);
    QFETCH(QString, installedMode);
    const QString installer = m_dir->filePath(QStringLiteral("installer.exe"));
    QVERIFY(writeFile(installer, installerWithMode(QStringLiteral("tool"), statedMode, "#!/bin/sh\n")));
    // Mode 0500, so the installer can be read and started by its owner only.
    QVERIFY(QFile::setPermissions(installer, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString folder = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(makeProgramFolder(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, installer), 0);
    // m_askingUid is null here, so the file belongs to whoever ran the installer. For example,
    // "755:1000" for a test user of uid 1000.
    QCOMPARE(modeAndOwner(folder + QStringLiteral("/tool")), installedMode + QStringLiteral(":%1").arg(::geteuid()));
}

void TestEngineFilesInstallation::testPlantedLinksInUsersFolder()
{
    if (!canAttack()) {
        QSKIP("needs the superuser and a second user (setpriv)");
    }
    // The other user planted links to the secret in a per-user program folder of their own.
    QString folder;
    QString secret;
    QVERIFY(makeUsersFolder(folder, secret));
    QVERIFY(plantLinks(folder, secret));

    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}), 0);
    verifySecretUntouched(secret);
    // Installed as the folder's owner: the superuser wrote nothing there.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // Every entry, links included, must belong to the other user. With its -h-like view of
        // links, modeAndOwner reports each link's own owner.
        QCOMPARE(modeAndOwner(path).section(QLatin1Char(':'), 1), kOtherUid);
        // Links are not counted. Five entries are not links, kEngineFiles.size() + 3 = 7: four
        // engine files, locales, the program file and the lock.
        files += QFileInfo(path).isSymLink() ? 0 : 1;
    }
    // The engine's files, the folder "locales", the program file and the folder's install lock.
    QCOMPARE(files, kEngineFiles.size() + 3);
    for (const QString& name : kEngineFiles) {
        // Reading through a name still linked to the secret would return kSecret instead of the
        // build's file, so this also shows each planted link was replaced.
        QCOMPARE(contents(QDir(folder).filePath(name)), contents(source(name)));
    }
}

void TestEngineFilesInstallation::testLinkSwappedInAfterWrite()
{
    if (!canAttack()) {
        QSKIP("needs the superuser and a second user (setpriv)");
    }
    QString folder;
    QString secret;
    QVERIFY(makeUsersFolder(folder, secret));
    // The other user swaps each file for a link to the secret as soon as it is written.
    TestChildProcess swapper(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(QStringLiteral(TAV_LINK_SWAPPER), {folder, secret}),
        QProcessEnvironment::systemEnvironment());
    // The installer is started only after the swapper reports that it is watching. Without that,
    // the install could be over before anything watched it.
    QVERIFY2(!swapper.waitForLine(QStringLiteral("watching")).isEmpty(), qPrintable(swapper.errorOutput()));

    // The exit code is not compared: the install may succeed or refuse, and only the secret
    // counts.
    run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder});
    verifySecretUntouched(secret);
}

void TestEngineFilesInstallation::testLinkedFolderWhereRootWorks()
{
    if (::geteuid() != 0) {
        QSKIP("needs the superuser");
    }
    // The superuser's own program folder, where the install keeps the superuser's rights: a link
    // left in place of a subfolder must not lead its files into a folder of root's alone.
    const QString secretFolder = m_dir->filePath(QStringLiteral("root-only"));
    QVERIFY(QDir().mkpath(secretFolder));
    QVERIFY(
        QFile::setPermissions(secretFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(writeFile(secretFolder + QStringLiteral("/kept"), kSecret));
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(secretFolder, folder + QStringLiteral("/locales")));

    // Any non-zero exit passes. What matters is that root-only then still holds only "kept",
    // unchanged, and that locales is still a link.
    QVERIFY(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}) != 0);
    QCOMPARE(QDir(secretFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("kept")});
    QCOMPARE(contents(secretFolder + QStringLiteral("/kept")), kSecret);
    QVERIFY(QFileInfo(folder + QStringLiteral("/locales")).isSymLink());
}

void TestEngineFilesInstallation::testFolderOthersMayChangeRefused_data()
{
    QTest::addColumn<QString>("parentOwner");
    QTest::addColumn<int>("parentMode");
    QTest::addColumn<int>("folderMode");

    // Each row leaves one way for someone other than root to change the folder or the path to it:
    // a folder writable by all, with or without the sticky bit, a folder writable by group 65534,
    // a parent owned by the other user, or a parent writable by all.
    QTest::addRow("folder writable by all") << QStringLiteral("0:0") << 0755 << 0777;
    QTest::addRow("folder writable by all, sticky") << QStringLiteral("0:0") << 0755 << 01777;
    QTest::addRow("folder writable by its group") << QStringLiteral("0:65534") << 0755 << 0775;
    QTest::addRow("in a folder of another user") << kOtherUser << 0755 << 0755;
    QTest::addRow("in a folder writable by all") << QStringLiteral("0:0") << 0777 << 0755;
}

void TestEngineFilesInstallation::testFolderOthersMayChangeRefused()
{
    QFETCH(QString, parentOwner);
    QFETCH(int, parentMode);
    QFETCH(int, folderMode);
    if (!canAttack()) {
        QSKIP("needs the superuser and a second user (setpriv)");
    }
    const QString secret = makeSecret();
    QVERIFY(!secret.isEmpty());
    const QString parent = m_dir->filePath(QStringLiteral("parent"));
    const QString folder = parent + QStringLiteral("/program");
    // A program folder of tavdesk in every other respect, so that only the changeable path refuses it.
    QVERIFY(makeProgramFolder(folder));
    QVERIFY(plantLinks(folder, secret));
    // The folder gets uid 0 and the group named in parentOwner. That is 0:0 for most rows and
    // 0:65534 for the group and other-user rows, and it undoes plantLinks giving the folder to the
    // other user.
    QVERIFY(changeOwner(folder, QStringLiteral("0:") + parentOwner.section(QLatin1Char(':'), 1)));
    QVERIFY(changeOwner(parent, parentOwner));
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QString::number(parentMode, 8), parent}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QString::number(folderMode, 8), folder}), 0);
    // A snapshot taken after the links are planted. Equality afterwards means the refused run
    // neither removed nor replaced any of them.
    const QStringList planted = installedFiles(folder);

    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}), 1);
    verifySecretUntouched(secret);
    QCOMPARE(installedFiles(folder), planted);
    // The refusal left the folder's owner as it was.
    QCOMPARE(modeAndOwner(folder).section(QLatin1Char(':'), 1), QStringLiteral("0"));
}

void TestEngineFilesInstallation::testOrdinaryUserInstallsIntoOwnFolder()
{
    if (!canAttack()) {
        QSKIP("needs the superuser and a second user (setpriv)");
    }
    // Any folder of the user's own, program folder or not: the user's rights are all it gets.
    QVERIFY(QFile::setPermissions(m_dir->path(), kReadableByAll));
    const QString folder = m_dir->filePath(QStringLiteral("engine"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(changeOwner(folder, kOtherUser));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the superuser goes by the task service's word; a user's own run ignores it.
    environment.insert(QString::fromLatin1(kAdminTaskClientUidVariable), QStringLiteral("0"));
    TestChildProcess installer(TestOtherUser::launcher(),
        TestOtherUser::launcherArguments(
            QStringLiteral(TAV_ENGINE_INSTALLER), {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}),
        environment);
    QCOMPARE(installer.waitForExit(), 0);
    // There is no program file in this folder, so the expectation is the engine files alone,
    // sorted as installedFiles lists them.
    QStringList expected = kEngineFiles;
    expected.sort();
    QCOMPARE(installedFiles(folder), expected);
    // Installed with the running user's rights alone, so the library belongs to 65534.
    QCOMPARE(modeAndOwner(folder + QStringLiteral("/libcef.so")).section(QLatin1Char(':'), 1), kOtherUid);
}

/** "device:inode" of a folder, as a starter names the folder whose lock it holds. */
static QString folderIdentity(const QString& folder)
{
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%d:%i"), folder});
    // %d is the device number and %i the inode, both in decimal. A failed stat, such as on a
    // missing folder, or a non-zero exit gives an empty string.
    return stat.waitForFinished() && stat.exitCode() == 0 ? QString::fromLatin1(stat.readAllStandardOutput().trimmed())
                                                          : QString();
}

void TestEngineFilesInstallation::testPrivateGroupFolder_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("exitCode");

    // Under umask 002 an install lays out 0775 folders of the owner's own group ("": the test user's).
    QTest::addRow("0775 of the owner's private group") << QString() << QStringLiteral("775") << 0;
    QTest::addRow("0775 of a group of another name") << QStringLiteral("daemon") << QStringLiteral("775") << 1;
    QTest::addRow("0775 of a group with other members") << QStringLiteral("users") << QStringLiteral("775") << 1;
    // Mode 1777 is writable by everyone despite the sticky bit, so the folder is refused even with
    // the test user's own group.
    QTest::addRow("1777") << QString() << QStringLiteral("1777") << 1;
}

void TestEngineFilesInstallation::testPrivateGroupFolder()
{
    QFETCH(QString, group);
    QFETCH(QString, mode);
    QFETCH(int, exitCode);
    if (group.isEmpty()) {
        // The row's empty group is replaced by the test user's private group. Without one, the row
        // cannot be set up.
        group = TestOwnUser::privateGroup();
        if (group.isEmpty()) {
            QSKIP("the test's user has no private group of its own");
        }
    } else if (!TestOwnUser::isSuperuser()) {
        QSKIP("giving a folder to a group the test's user is not in needs the superuser");
    }
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(makeProgramFolder(folder));
    QCOMPARE(QProcess::execute(QStringLiteral("chgrp"), {group, folder}), 0);
    // The group is changed first and the mode second. Both are set on the folder only; the program
    // file inside keeps its 0755 mode and owner.
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {mode, folder}), 0);
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}), exitCode);
    QCOMPARE(installedFiles(folder), withProgramFile(exitCode == 0 ? kEngineFiles : QStringList()));
}

void TestEngineFilesInstallation::testLockOfAnotherFolderRefused()
{
    // Run under the lock of one folder, it is an install of that folder and of no other: one of
    // another folder would keep that lock, and all who wait for it, as long as it pleased.
    const QString locked = m_dir->filePath(QStringLiteral("locked"));
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(makeProgramFolder(locked));
    QVERIFY(makeProgramFolder(folder));
    // The test holds no lock at all. The variable alone names locked's device and inode while /DIR
    // names another folder, and that alone must be refused with nothing written.
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, QStringLiteral(TAV_ENGINE_INSTALLER),
                 folderIdentity(locked)),
        1);
    QCOMPARE(installedFiles(folder), withProgramFile({}));
    // The same run with the variable naming the target folder itself goes ahead and installs every
    // file.
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, QStringLiteral(TAV_ENGINE_INSTALLER),
                 folderIdentity(folder)),
        0);
    QCOMPARE(installedFiles(folder), withProgramFile(kEngineFiles));
}

void TestEngineFilesInstallation::testNamedLockCountsOnlyUnderItsKeeper()
{
    // The folder's record names a running keeper, but one that is no forebear of the installer,
    // and the variable names the folder: the installer must take the lock itself, which here
    // cannot be used, and so installs nothing.
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(makeProgramFolder(folder));
    // sh blocks on read until its standard input closes, so the keeper stays running for the whole
    // test.
    TestChildProcess keeper(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("read line")},
        QProcessEnvironment::systemEnvironment());
    QVERIFY(keeper.isRunning());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(keeper.process().processId()));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    // Its start time, the 20th field after the name: the record names exactly this process.
    const QByteArray text = stat.readAll();
    // The text is split after the last ')' because the command name in parentheses may contain
    // spaces, and +2 skips ") ". after.at(0) is field 3 (the state), so index 19 is field 22, the
    // process's start time in clock ticks since boot.
    const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
    QVERIFY(after.size() > 19);
    // The installer's path is written in hex, so the record stays one space-separated line
    // whatever characters the path contains.
    const QByteArray record = "1 running " + QByteArray::number(keeper.process().processId()) + " 0 "
        + QFile::encodeName(QStringLiteral(TAV_ENGINE_INSTALLER)).toHex() + ' ' + after.at(19) + '\n';
    QFile status(folder + QStringLiteral("/.install-status"));
    QVERIFY(status.open(QIODevice::WriteOnly));
    QCOMPARE(status.write(record), record.size());
    status.close();
    QFile lockFile(folder + QStringLiteral("/.install-lock"));
    QVERIFY(lockFile.open(QIODevice::WriteOnly));
    lockFile.close();
    QVERIFY(lockFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    // The variable names this very folder and the record names a running process, yet the
    // installer is still refused and writes nothing.
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, QStringLiteral(TAV_ENGINE_INSTALLER),
                 folderIdentity(folder)),
        1);
    QCOMPARE(installedFiles(folder), withProgramFile({}));
}

void TestEngineFilesInstallation::testSuperuserInstallsOnlyIntoAskersProgramFolder_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("askingUid");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<uint>("installedBy");

    const QString root = QStringLiteral("0:0");
    const QString user = QStringLiteral("65534");
    const QString open = QStringLiteral("755");
    const QString file = QStringLiteral("file");
    // On a user's request into root's folder, the files still belong to root (installedBy 0). Into
    // the user's own folder, they belong to 65534.
    QTest::addRow("root's program folder, for a user") << root << open << file << user << 0 << 0u;
    QTest::addRow("the user's own program folder") << kOtherUser << open << file << user << 0 << 65534u;
    QTest::addRow("root's program folder, for root") << root << open << file << QStringLiteral("0") << 0 << 0u;
    // A null asker means run sets no variable at all. The "asking user empty" row below passes an
    // empty one instead.
    QTest::addRow("root's program folder, run by root") << root << open << file << QString() << 0 << 0u;
    // Every refusal gives the one answer, so that it tells nothing about a folder it hides.
    QTest::addRow("another user's program folder") << QStringLiteral("1:1") << open << file << user << 1 << 0u;
    QTest::addRow("a user's program folder, run by root") << kOtherUser << open << file << QString() << 1 << 0u;
    QTest::addRow("another program's folder") << root << open << QStringLiteral("none") << user << 1 << 0u;
    QTest::addRow("root-only folder") << root << QStringLiteral("700") << QStringLiteral("none") << user << 1 << 0u;
    QTest::addRow("root-only program folder") << root << QStringLiteral("700") << file << user << 1 << 0u;
    QTest::addRow("missing folder") << QString() << open << QStringLiteral("none") << user << 1 << 0u;
    QTest::addRow("program file is a link") << root << open << QStringLiteral("link") << user << 1 << 0u;
    QTest::addRow("program file of another user") << root << open << QStringLiteral("foreign") << user << 1 << 0u;
    QTest::addRow("program file is a folder") << root << open << QStringLiteral("folder") << user << 1 << 0u;
    QTest::addRow("program file not executable") << root << open << QStringLiteral("plain") << user << 1 << 0u;
    QTest::addRow("asking user not a number") << root << open << file << QStringLiteral("x0") << 1 << 0u;
    QTest::addRow("asking user empty") << root << open << file << QStringLiteral("") << 1 << 0u;
    QTest::addRow("asking user negative") << root << open << file << QStringLiteral("-1") << 1 << 0u;
    // 4294967296 is 2^32, one more than the largest value a 32-bit uid can hold.
    QTest::addRow("asking user out of range") << root << open << file << QStringLiteral("4294967296") << 1 << 0u;
}

void TestEngineFilesInstallation::testSuperuserInstallsOnlyIntoAskersProgramFolder()
{
    QFETCH(QString, owner);
    QFETCH(QString, mode);
    QFETCH(QString, program);
    QFETCH(QString, askingUid);
    QFETCH(int, exitCode);
    QFETCH(uint, installedBy);
    if (!canAttack()) {
        QSKIP("needs the superuser and a second user (setpriv)");
    }
    // The asking user can reach the folder of the test, as a machine's program folders are reachable.
    QVERIFY(QFile::setPermissions(m_dir->path(), kReadableByAll));
    const QString folder = m_dir->filePath(QStringLiteral("target"));
    const QString programFile = folder + QLatin1Char('/') + kProgramFile;
    if (!owner.isEmpty()) {
        QVERIFY(makeProgramFolder(folder));
        // Old engine data, so that a refusal can be told apart from an install that stopped
        // partway: after a refusal it must still read "stale engine data".
        QVERIFY(writeFile(folder + QStringLiteral("/icudtl.dat"), "stale engine data"));
        if (program == QLatin1String("none") || program == QLatin1String("link")
            || program == QLatin1String("folder")) {
            // The program file is removed for none, link and folder; link and folder then put
            // something else under its name.
            QVERIFY(QFile::remove(programFile));
        }
        if (program == QLatin1String("link")) {
            // A program folder of root elsewhere, linked to.
            const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
            QVERIFY(makeProgramFolder(elsewhere));
            QVERIFY(QFile::link(elsewhere + QLatin1Char('/') + kProgramFile, programFile));
        } else if (program == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(programFile));
        }
        // With -R -h, the whole tree and any link itself go to owner, and the linked program file
        // in elsewhere stays root's.
        QCOMPARE(
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("-h"), owner, folder}), 0);
        // These changes come after the recursive chown, which would otherwise undo them.
        if (program == QLatin1String("foreign")) {
            QVERIFY(changeOwner(programFile, kOtherUser));
        } else if (program == QLatin1String("plain")) {
            QVERIFY(QFile::setPermissions(programFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        // The folder's mode is set last, so that 700 cannot get in the way of the setup steps
        // before it.
        QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {mode, folder}), 0);
    }
    const QStringList before = installedFiles(folder);

    m_askingUid = askingUid;
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}), exitCode);
    if (exitCode != 0) {
        QCOMPARE(installedFiles(folder), before);
        // A refusal must not create a missing folder, and must leave an existing one exactly as it
        // was.
        QCOMPARE(QFileInfo::exists(folder), !owner.isEmpty());
        if (!owner.isEmpty()) {
            QCOMPARE(contents(folder + QStringLiteral("/icudtl.dat")), QByteArray("stale engine data"));
        }
        return;
    }
    QCOMPARE(installedFiles(folder), withProgramFile(kEngineFiles));
    for (const QString& name : kEngineFiles) {
        QCOMPARE(contents(folder + QLatin1Char('/') + name), contents(source(name)));
        // The owner of each installed file shows whose rights the install used: root's for root's
        // folder, and 65534's for the user's own folder.
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + name).ownerId(), installedBy);
    }
}

// QCoreApplication is enough, since the tests only start processes and read files.
QTEST_GUILESS_MAIN(TestEngineFilesInstallation)
#include "TestEngineFilesInstallation.moc"
