// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <unistd.h>

#include <QtTest>

#include "support/TestOtherUser.h"

namespace
{

const QStringList kEngineFiles {QStringLiteral("libcef.so"), QStringLiteral("icudtl.dat"), QStringLiteral("cef.pak"),
    QStringLiteral("locales/en-US.pak")};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString source(const QString& name)
{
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
    void testAppendedSignature_data();
    void testAppendedSignature();

private:
    int run(const QStringList& arguments, const QString& installer = QStringLiteral(TAV_ENGINE_INSTALLER));
    QStringList installedFiles(const QString& folder) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestEngineFilesInstallation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

int TestEngineFilesInstallation::run(const QStringList& arguments, const QString& installer)
{
    QProcess process;
    process.start(installer, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}

QStringList TestEngineFilesInstallation::installedFiles(const QString& folder) const
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

void TestEngineFilesInstallation::testInstallsEveryFile()
{
    const QString folder = m_dir->filePath(QStringLiteral("My Programs"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/NORESTART"), QStringLiteral("/SUPPRESSMSGBOXES"),
                 QStringLiteral("/DIR"), folder}),
        0);
    QStringList expected = kEngineFiles;
    expected.sort();
    QCOMPARE(installedFiles(folder), expected);
    for (const QString& name : kEngineFiles) {
        QCOMPARE(contents(folder + QLatin1Char('/') + name), contents(source(name)));
    }
}

void TestEngineFilesInstallation::testReinstallReplaces()
{
    const QString folder = m_dir->path();
    QFile stale(m_dir->filePath(QStringLiteral("cef.pak")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    QCOMPARE(run({QStringLiteral("/DIR=") + folder}), 0);
    QCOMPARE(contents(m_dir->filePath(QStringLiteral("cef.pak"))), contents(source(QStringLiteral("cef.pak"))));
}

void TestEngineFilesInstallation::testRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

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
    QFile file(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    arguments.replaceInStrings(QStringLiteral("@"), m_dir->path());
    QCOMPARE(run(arguments), exitCode);
    QCOMPARE(installedFiles(m_dir->path()), QStringList {QStringLiteral("file")});
}

void TestEngineFilesInstallation::testDamagedInstallerInstallsNothing()
{
    const QString damaged = m_dir->filePath(QStringLiteral("damaged.exe"));
    const QByteArray whole = contents(QStringLiteral(TAV_ENGINE_INSTALLER));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(whole.left(whole.size() - 1000));
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    const QString folder = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, damaged), 1);
    QVERIFY(installedFiles(folder).isEmpty());
}

void TestEngineFilesInstallation::testFailureLeavesNoEngine()
{
    // "locales" taken by a file: the English texts cannot be written, so nothing may be put in place.
    QFile blocker(m_dir->filePath(QStringLiteral("locales")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), m_dir->path()}), 1);
    QCOMPARE(installedFiles(m_dir->path()), QStringList {QStringLiteral("locales")});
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

    QTest::addRow("signed release") << 700 << 700u << 0;
    QTest::addRow("stated length past the start") << 700 << 0xfffffff0u << 1;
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
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(run({QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), folder}, installer), exitCode);
    QStringList expected = exitCode == 0 ? kEngineFiles : QStringList();
    expected.sort();
    QCOMPARE(installedFiles(folder), expected);
}

QTEST_GUILESS_MAIN(TestEngineFilesInstallation)
#include "TestEngineFilesInstallation.moc"
