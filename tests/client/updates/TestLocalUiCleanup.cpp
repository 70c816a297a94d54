// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "client/updates/LocalUiCleanup.h"

// Exercises removeOutdatedLocalUi, which takes a per-user UI folder and the shipped one and
// reports whether it deleted the per-user copy. Each case builds both folders in a temporary
// directory, each holding a js/app.js file and optionally a file_desc.json descriptor. It then
// calls the function and checks that the return value matches whether the per-user folder is gone,
// and that the shipped copy is untouched. Further cases cover a per-user folder that does not
// exist and names that would resolve against the working directory.
class TestLocalUiCleanup : public QObject
{
    Q_OBJECT

private slots:
    void testRemovesOutdatedCopy_data();
    void testRemovesOutdatedCopy();
    void testMissingPerUserFolderIsLeftAlone();
    void testEmptyOrRelativeFolderRefused_data();
    void testEmptyOrRelativeFolderRefused();
};

namespace
{
void writeFile(const QString& path, const QByteArray& content)
{
    // Missing parent folders are created first. QVERIFY only returns from this helper, so the
    // calling test carries on after a failure here.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

void TestLocalUiCleanup::testRemovesOutdatedCopy_data()
{
    QTest::addColumn<QByteArray>("perUser");
    QTest::addColumn<QByteArray>("shipped");
    QTest::addColumn<bool>("removed");

    // A null QByteArray means the descriptor is not written at all, which is not the same as an
    // empty file; the test checks isNull, not isEmpty.
    const QByteArray none;
    QTest::addRow("per-user newer") << QByteArray(R"({"version":"1.3"})") << QByteArray(R"({"version":"1.2"})")
                                    << false;
    QTest::addRow("same version") << QByteArray(R"({"version":"1.3"})") << QByteArray(R"({"version":"1.3"})") << true;
    QTest::addRow("shipped newer") << QByteArray(R"({"version":"1.3"})") << QByteArray(R"({"version":"1.4"})") << true;
    QTest::addRow("per-user without a version")
        << QByteArray(R"({"baseUrl":"b"})") << QByteArray(R"({"version":"1.2"})") << true;
    QTest::addRow("per-user without a descriptor") << none << QByteArray(R"({"version":"1.2"})") << true;
    // A shipped copy whose version is missing or unreadable keeps the per-user copy. A per-user
    // copy without a version or descriptor is always removed.
    QTest::addRow("shipped without a version") << QByteArray(R"({"version":"1.3"})") << QByteArray("{}") << false;
    QTest::addRow("shipped without a descriptor") << QByteArray(R"({"version":"1.3"})") << none << false;
    // The versions compare as decimal numbers, not as dotted parts: 1.10 reads as 1.1, which is
    // below 1.9, so the per-user copy counts as outdated and is removed.
    QTest::addRow("compared as two decimals")
        << QByteArray(R"({"version":"1.10"})") << QByteArray(R"({"version":"1.9"})") << true;
}

void TestLocalUiCleanup::testRemovesOutdatedCopy()
{
    QFETCH(QByteArray, perUser);
    QFETCH(QByteArray, shipped);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString user = dir.filePath(QStringLiteral("data/html_ui/online"));
    const QString app = dir.filePath(QStringLiteral("program/html_ui/online"));
    writeFile(user + QStringLiteral("/js/app.js"), "user");
    writeFile(app + QStringLiteral("/js/app.js"), "shipped");
    if (!perUser.isNull()) {
        writeFile(user + QStringLiteral("/file_desc.json"), perUser);
    }
    if (!shipped.isNull()) {
        writeFile(app + QStringLiteral("/file_desc.json"), shipped);
    }

    // Only the per-user folder may vanish, and only when the call reports true. The shipped app.js
    // must survive in every row.
    QCOMPARE(removeOutdatedLocalUi(user, app), removed);
    QCOMPARE(QDir(user).exists(), !removed);
    QVERIFY(QFile::exists(app + QStringLiteral("/js/app.js")));
}

void TestLocalUiCleanup::testMissingPerUserFolderIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With no per-user folder there is nothing to remove, so the call answers false and must not
    // create the folder either.
    QVERIFY(!removeOutdatedLocalUi(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("app"))));
    QVERIFY(!QDir(dir.filePath(QStringLiteral("none"))).exists());
}

void TestLocalUiCleanup::testEmptyOrRelativeFolderRefused_data()
{
    QTest::addColumn<QString>("folder");
    // Each name here resolves against the current directory. The test points that directory at a
    // folder whose content would otherwise count as outdated.
    QTest::addRow("empty, which is the working folder") << QString();
    QTest::addRow("the working folder") << QStringLiteral(".");
    QTest::addRow("relative") << QStringLiteral("online");
}

void TestLocalUiCleanup::testEmptyOrRelativeFolderRefused()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder a relative name would land in, outdated (no descriptor) and all.
    writeFile(dir.filePath(QStringLiteral("keep.txt")), "working folder");
    writeFile(dir.filePath(QStringLiteral("online/js/app.js")), "user");
    const QString app = dir.filePath(QStringLiteral("program/html_ui/online"));
    writeFile(app + QStringLiteral("/file_desc.json"), R"({"version":"1.2"})");
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool removed = removeOutdatedLocalUi(folder, app);
    // The working directory is restored before the assertions, so a failing check does not leave
    // it inside the temporary directory that is deleted on return.
    QVERIFY(QDir::setCurrent(previous));
    // The call must refuse even though the relative target has no descriptor. keep.txt shows that
    // the working folder itself was left alone as well.
    QVERIFY(!removed);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("keep.txt"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("online/js/app.js"))));
}

QTEST_APPLESS_MAIN(TestLocalUiCleanup)
#include "TestLocalUiCleanup.moc"
