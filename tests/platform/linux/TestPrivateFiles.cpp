// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/PrivateFiles.h"

/** The user's private temporary folder in the user's cache folder, made and checked on real folders. */
class TestPrivateFiles : public QObject
{
    Q_OBJECT

private slots:
    void testUserTempFolder_data();
    void testUserTempFolder();
    void testFileInPlaceOfAFifoIsRefusedAtOnce();
};

void TestPrivateFiles::testUserTempFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("used");

    QTest::addRow("missing") << "missing" << 022 << true;
    // A umask that takes the owner's own write bit must not leave a folder nothing can be put in.
    QTest::addRow("missing, strict umask") << "missing" << 0277 << true;
    QTest::addRow("open to others") << "0777" << 022 << true;
    QTest::addRow("owner cannot write") << "0500" << 022 << true;
    QTest::addRow("link") << "link" << 022 << false;
    QTest::addRow("file") << "file" << 022 << false;
    QTest::addRow("another user's") << "foreign" << 022 << false;
}

void TestPrivateFiles::testUserTempFolder()
{
    QFETCH(QString, kind);
    QFETCH(int, umask);
    QFETCH(bool, used);

    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    // The application's folder in the cache folder; the temporary folder is made inside it.
    const QString path = parent.path() + QStringLiteral("/tavora");
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkdir(parent.path() + QStringLiteral("/target")));
        QVERIFY(QFile::link(parent.path() + QStringLiteral("/target"), path));
    } else if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        if (::geteuid() != 0) {
            QSKIP("Only root can give a folder to another user");
        }
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        QVERIFY(::chmod(native.constData(), static_cast<mode_t>(kind.toInt(nullptr, 8))) == 0);
    }

    const mode_t previous = ::umask(static_cast<mode_t>(umask));
    const QString folder = PrivateFiles::userTempFolder(parent.path());
    ::umask(previous);

    QCOMPARE(folder, used ? path + QStringLiteral("/tmp") : QString());
    if (used) {
        struct stat status = {};
        QVERIFY(::lstat(native.constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &status) == 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        QFile probe(folder + QStringLiteral("/probe"));
        QVERIFY(probe.open(QIODevice::WriteOnly));
    }
}

void TestPrivateFiles::testFileInPlaceOfAFifoIsRefusedAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("db.sqlite"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // On a thread of its own: opening a FIFO for writing waits for a reader that never comes.
    bool made = true;
    QThread* const thread = QThread::create([&]() { made = PrivateFiles::makeFile(path); });
    thread->start();
    if (!thread->wait(30000)) {
        QFAIL("Making the file hung on the FIFO");
    }
    delete thread;
    QVERIFY(!made);
    struct stat status = {};
    QVERIFY(::lstat(QFile::encodeName(path).constData(), &status) == 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "TestPrivateFiles.moc"
