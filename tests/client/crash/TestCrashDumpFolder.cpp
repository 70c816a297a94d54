// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "client/crash/CrashDumpFolder.h"

namespace
{
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
} // namespace

/** The user's private folder for crash dumps inside a temporary folder that others may share. */
class TestCrashDumpFolder : public QObject
{
    Q_OBJECT

private slots:
    void testMadeWhenMissing();
    void testOpenFolderClosed();
    void testRefused_data();
    void testRefused();
};

void TestCrashDumpFolder::testMadeWhenMissing()
{
    QTemporaryDir temp;
    const QString folder = privateDumpFolder(temp.path());
    QCOMPARE(folder, temp.path() + QStringLiteral("/tavora-%1").arg(getuid()));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFile::permissions(folder), kOwnerOnly);
    // Asked again, the same folder.
    QCOMPARE(privateDumpFolder(temp.path()), folder);
    QCOMPARE(privateDumpFolder(QString()), QString());
}

void TestCrashDumpFolder::testOpenFolderClosed()
{
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/tavora-%1").arg(getuid());
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QCOMPARE(privateDumpFolder(temp.path()), folder);
    QCOMPARE(QFile::permissions(folder), kOwnerOnly);
}

void TestCrashDumpFolder::testRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("a symbolic link to a folder") << "link";
    QTest::addRow("a file") << "file";
    QTest::addRow("a folder of someone else") << "foreign";
    QTest::addRow("no temporary folder") << "missing parent";
}

void TestCrashDumpFolder::testRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir temp;
    QString parent = temp.path();
    const QString folder = parent + QStringLiteral("/tavora-%1").arg(getuid());
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(temp.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("elsewhere")), folder));
    } else if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        if (getuid() != 0) {
            QSKIP("making a folder of another user needs the superuser");
        }
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    } else {
        parent = temp.filePath(QStringLiteral("gone"));
    }
    QCOMPARE(privateDumpFolder(parent), QString());
}

QTEST_APPLESS_MAIN(TestCrashDumpFolder)
#include "TestCrashDumpFolder.moc"
