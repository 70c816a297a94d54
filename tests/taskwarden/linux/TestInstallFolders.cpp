// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Where an installer's arguments send it, and whether that is the service's program folder.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "taskwarden/linux/InstallFolders.h"

// Checks InstallFolders::named, which picks folder paths out of installer arguments, and
// InstallFolders::classify, which tells whether those folders include the program folder,
// somewhere else, or both.
class TestInstallFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testNamed_data();
    void testNamed();
    void testClassify_data();
    void testClassify();

private:
    // Holds program, other, closed/program and link, a symlink to program; every classify row
    // names its folders relative to this folder.
    QTemporaryDir m_dir;
};

void TestInstallFolders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("program"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("other"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("closed/program"))));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("program")), m_dir.filePath(QStringLiteral("link"))));
    // Owner gets rwx, group and others only execute, so another uid can pass through to program
    // without listing this folder.
    QVERIFY(QFile::setPermissions(m_dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeGroup
            | QFileDevice::ExeOther));
    // closed is owner-only, so a different uid cannot enter it to reach closed/program.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("closed")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestInstallFolders::testNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("folders");

    QTest::addRow("none") << QStringList {QStringLiteral("/VERYSILENT")} << QStringList();
    QTest::addRow("as the program's launcher sends it")
        << QStringList {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR"), QStringLiteral("/opt/a b")}
        << QStringList {QStringLiteral("/opt/a b")};
    QTest::addRow("joined, any letter case")
        << QStringList {QStringLiteral("/dir=/opt/a")} << QStringList {QStringLiteral("/opt/a")};
    QTest::addRow("several, each counts") << QStringList {QStringLiteral("/DIR"), QStringLiteral("/opt/a"),
        QStringLiteral("/Dir=/opt/b")} << QStringList {QStringLiteral("/opt/a"), QStringLiteral("/opt/b")};
    // Seven arguments name /opt/a three times and /opt/b once, and give two folders in the order
    // first met, whether written joined or as a separate value.
    QTest::addRow("one folder named again, once") << QStringList {QStringLiteral("/DIR"), QStringLiteral("/opt/a"),
        QStringLiteral("/DIR=/opt/a"), QStringLiteral("/dir"), QStringLiteral("/opt/b"), QStringLiteral("/DIR"),
        QStringLiteral("/opt/a")} << QStringList {QStringLiteral("/opt/a"), QStringLiteral("/opt/b")};
    QTest::addRow("last without a folder") << QStringList {QStringLiteral("/DIR")} << QStringList();
    // "/DIR=" yields one empty folder, unlike a trailing "/DIR", which yields none.
    QTest::addRow("an empty folder") << QStringList {QStringLiteral("/DIR=")} << QStringList {QString()};
    // Neither a longer option name nor one without the slash counts, and the "x" after
    // "/DIRECTORY" is not read as its value.
    QTest::addRow("no option of that name")
        << QStringList {QStringLiteral("/DIRECTORY"), QStringLiteral("x"), QStringLiteral("DIR")} << QStringList();
}

void TestInstallFolders::testNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, folders);
    QCOMPARE(InstallFolders::named(arguments), folders);
}

void TestInstallFolders::testClassify_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("asOtherUser");
    QTest::addColumn<bool>("programFolder");
    QTest::addColumn<bool>("elsewhere");

    // asOtherUser picks the uid classify checks with; programFolder and elsewhere are the two
    // flags expected back, and a missing folder is expected to count as elsewhere.
    QTest::addRow("none") << QStringList() << false << false << false;
    QTest::addRow("the program folder") << QStringList {QStringLiteral("program")} << false << true << false;
    QTest::addRow("a link to it") << QStringList {QStringLiteral("link")} << false << true << false;
    QTest::addRow("through a dot-dot") << QStringList {QStringLiteral("other/../program")} << false << true << false;
    QTest::addRow("another folder") << QStringList {QStringLiteral("other")} << false << false << true;
    QTest::addRow("a missing one") << QStringList {QStringLiteral("missing")} << false << false << true;
    QTest::addRow("the program folder and another")
        << QStringList {QStringLiteral("program"), QStringLiteral("other")} << false << true << true;
    // closed/program is a separate folder that the other uid cannot reach; it is expected to count
    // as elsewhere.
    QTest::addRow("one the sender cannot reach")
        << QStringList {QStringLiteral("closed/program")} << true << false << true;
    // The other uid reaches program through the execute-only temp folder, so it is still
    // recognised.
    QTest::addRow("the program folder for another user")
        << QStringList {QStringLiteral("program")} << true << true << false;
}

void TestInstallFolders::testClassify()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, asOtherUser);
    QFETCH(bool, programFolder);
    QFETCH(bool, elsewhere);
    // Only the superuser can act with another uid's rights, so these rows are skipped otherwise.
    if (asOtherUser && ::geteuid() != 0) {
        QSKIP("opening a folder with another user's rights needs the superuser");
    }
    // Other-user rows use a fixed uid distinct from the effective one, which is 0 when they run.
    const quint32 uid = asOtherUser ? 65534u : static_cast<quint32>(::geteuid());
    QStringList paths;
    for (const QString& folder : folders) {
        paths << m_dir.filePath(folder);
    }
    // The identity comes from the program folder's own path; it must be non-empty for the
    // comparisons below to mean anything.
    const QString identity = InstallFolders::identity(m_dir.filePath(QStringLiteral("program")));
    QVERIFY(!identity.isEmpty());
    // classify gets full paths, so it alone must resolve link and "other/../program" to the
    // program folder.
    const InstallFolders found = InstallFolders::classify(paths, uid, identity);
    QCOMPARE(found.namesProgramFolder, programFolder);
    QCOMPARE(found.namesElsewhere, elsewhere);
}

QTEST_APPLESS_MAIN(TestInstallFolders)
#include "TestInstallFolders.moc"
