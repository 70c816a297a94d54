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
// Owner flags together with the matching User flags, which is how QFile reports a folder the
// test's own user owns and only that owner may read, write and enter.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
} // namespace

/** The user's private folder for crash dumps inside the user's cache folder, on real folders. */
class TestCrashDumpFolder : public QObject
{
    Q_OBJECT

private slots:
    void testMadeWhenMissing();
    void testOpenFolderClosed();
    void testRefused_data();
    void testRefused();
};

// Starting from a cache path that does not exist yet, privateDumpFolder must create the cache
// folder, tavora and tmp beneath it, and leave both tavora and tmp owner-only.
void TestCrashDumpFolder::testMadeWhenMissing()
{
    QTemporaryDir temp;
    // A fresh home has no cache folder yet.
    const QString cache = temp.filePath(QStringLiteral(".cache"));
    const QString folder = privateDumpFolder(cache);
    QCOMPARE(folder, cache + QStringLiteral("/tavora/tmp"));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFile::permissions(folder), kOwnerOnly);
    QCOMPARE(QFile::permissions(cache + QStringLiteral("/tavora")), kOwnerOnly);
    // Asked again, the same folder.
    QCOMPARE(privateDumpFolder(cache), folder);
    // An empty cache path gives an empty answer instead of a folder.
    QCOMPARE(privateDumpFolder(QString()), QString());
}

// A dump folder that already exists but is open to others is reused, and its permissions are
// tightened back to owner-only.
void TestCrashDumpFolder::testOpenFolderClosed()
{
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/tavora/tmp");
    QVERIFY(QDir().mkpath(folder));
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
    QTest::addRow("a symbolic link below") << "link below";
    QTest::addRow("a folder of someone else below") << "foreign below";
}

// Each row puts something unusable at tavora, or, for the " below" rows, at tavora/tmp under a
// plain tavora folder, and privateDumpFolder must then answer empty.
void TestCrashDumpFolder::testRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir temp;
    const QString parent = temp.path();
    // The application's folder in the cache, or the temporary folder inside it.
    QString folder = parent + QStringLiteral("/tavora");
    if (kind.endsWith(QLatin1String(" below"))) {
        QVERIFY(QDir().mkdir(folder));
        folder += QStringLiteral("/tmp");
        // Removes the six characters of " below", so the branches below see only "link" or
        // "foreign".
        kind.chop(6);
    }
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(temp.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(temp.filePath(QStringLiteral("elsewhere")), folder));
    } else if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        // Only the superuser may give a folder away, so other users skip this row.
        if (getuid() != 0) {
            QSKIP("making a folder of another user needs the superuser");
        }
        QVERIFY(QDir().mkdir(folder));
        // Hands the folder to a different user and group id than the test's own.
        QVERIFY(chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    }
    QCOMPARE(privateDumpFolder(parent), QString());
}

QTEST_APPLESS_MAIN(TestCrashDumpFolder)
#include "TestCrashDumpFolder.moc"
