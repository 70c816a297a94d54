// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "taskwarden/linux/RuntimeFolder.h"

// Checks RuntimeFolder::prepare, which creates or accepts a runtime folder and fills its error
// argument when it refuses one.
class TestRuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void testMissingFolderIsMade();
    void testFolder_data();
    void testFolder();
};

void TestRuntimeFolder::testMissingFolderIsMade()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run"));
    QString error;
    // A missing folder under an existing parent is created.
    QVERIFY(RuntimeFolder::prepare(path, error));
    const QFileInfo made(path);
    QVERIFY(made.isDir());
    // Qt's permission flags use hex nibbles, so masking with 0x0777 keeps the user, group and
    // other bits; 0x0755 is rwx for the owner, r-x for group and others.
    QCOMPARE(int(made.permissions() & 0x0777), 0x0755);
    // A second start finds it as it left it.
    QVERIFY(RuntimeFolder::prepare(path, error));
}

void TestRuntimeFolder::testFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");

    // Each kind says how testFolder sets up the path before calling prepare; usable says whether
    // prepare must accept it.
    QTest::addRow("own folder, 0755") << "own" << true;
    QTest::addRow("own folder, 0700") << "private" << true;
    QTest::addRow("writable by the group") << "group" << false;
    QTest::addRow("writable by others") << "others" << false;
    QTest::addRow("a file") << "file" << false;
    QTest::addRow("a link to an own folder") << "link" << false;
    QTest::addRow("parent missing") << "orphan" << false;
    QTest::addRow("empty path") << "empty" << false;
    QTest::addRow("another user's folder") << "foreign" << false;
}

void TestRuntimeFolder::testFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, usable);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("run"));
    // Bits in Qt's hex layout, owner nibble first: 0x7755 is rwxr-xr-x, 0x7700 closes group and
    // others, 0x7775 adds group write, 0x7757 adds other write.
    const auto mode = [](int bits) {
        return QFileDevice::Permissions(bits);
    };
    if (kind == QLatin1String("own")) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(QFile::setPermissions(path, mode(0x7755)));
    } else if (kind == QLatin1String("private")) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(QFile::setPermissions(path, mode(0x7700)));
    } else if (kind == QLatin1String("group")) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(QFile::setPermissions(path, mode(0x7775)));
    } else if (kind == QLatin1String("others")) {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(QFile::setPermissions(path, mode(0x7757)));
    } else if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("real"))));
        // The path itself is a symlink to a folder the test owns, and prepare is expected to
        // refuse it anyway.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), path));
    } else if (kind == QLatin1String("orphan")) {
        // The parent is never made, so prepare is expected to refuse rather than create the chain.
        path = dir.filePath(QStringLiteral("missing/run"));
    } else if (kind == QLatin1String("empty")) {
        path.clear();
    } else if (kind == QLatin1String("foreign")) {
        if (::geteuid() != 0) {
            QSKIP("giving a folder to another user needs the superuser");
        }
        QVERIFY(QDir().mkdir(path));
        // Gives the folder to a uid other than the test's own; prepare must refuse a folder owned
        // by it.
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534"), path}), 0);
    }
    QString error;
    // error is expected to be filled exactly when prepare refuses and left empty when it accepts.
    QCOMPARE(RuntimeFolder::prepare(path, error), usable);
    QCOMPARE(error.isEmpty(), usable);
}

QTEST_APPLESS_MAIN(TestRuntimeFolder)
#include "TestRuntimeFolder.moc"
