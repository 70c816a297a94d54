// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "client/updates/LocalUiDescriptor.h"
#include "kescl/serialization/kesJson2Serialization.h"

// Covers LocalUiDescriptor::read, which reads a UI folder's file_desc.json into an
// Html5UiUpdateInfo, and readLocalUiDescriptor, which chooses between a per-user and a shipped
// folder. init gives each run a fresh temporary directory, folder creates named subfolders inside
// it, and writeDescriptor stores raw bytes as the descriptor, so every case controls exactly what
// is on disk. Table rows compare the version, base URL and file list read, or which folder was
// chosen. Two further tests check partial parsing of file entries and a write-then-read round
// trip.
class TestLocalUiDescriptor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testReadsFolder_data();
    void testReadsFolder();
    void testFailingFileEntryKeepsEarlierEntries();
    void testChoosesCopyInUse_data();
    void testChoosesCopyInUse();
    void testWritesEveryField();

private:
    QDir folder(const QString& name) const;
    static void writeDescriptor(const QDir& folder, const QByteArray& content);

    // Replaced in init, so each run starts from an empty directory and folders left by one case
    // cannot leak into the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalUiDescriptor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QDir TestLocalUiDescriptor::folder(const QString& name) const
{
    QDir dir(m_dir->path());
    // Creates the subfolder if needed, and returns a QDir for it whose path lies inside the
    // temporary directory.
    dir.mkpath(name);
    return QDir(dir.filePath(name));
}

void TestLocalUiDescriptor::writeDescriptor(const QDir& folder, const QByteArray& content)
{
    QFile file(folder.filePath(QStringLiteral("file_desc.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the byte count catches a short write. The file closes when it goes out of scope,
    // before the test reads it.
    QCOMPARE(file.write(content), content.size());
}

void TestLocalUiDescriptor::testReadsFolder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QStringList>("files");

    // Entries are listed as hash:name in file order. Names are kept exactly as written, with or
    // without a leading slash.
    QTest::addRow("whole descriptor") << QByteArray(
        R"({"version":"1.2","baseUrl":"https://ui.example.test/","files":[)"
        R"({"hash":"h1","name":"/index.html"},{"hash":"h2","name":"js/app.js"}]})")
                                      << "1.2"
                                      << "https://ui.example.test/" << QStringList {"h1:/index.html", "h2:js/app.js"};
    // A numeric version is truncated just as in BaseModuleUpdateInfo, so 3.7 reads as 3.
    QTest::addRow("version as a number") << QByteArray(R"({"version":3.7,"baseUrl":"b"})") << "3"
                                         << "b" << QStringList();
    QTest::addRow("no files key") << QByteArray(R"({"version":"2","baseUrl":""})") << "2"
                                  << "" << QStringList();
    // Only the bytes before the first zero byte are parsed, so the malformed text after it does
    // not spoil the read.
    QTest::addRow("text after a zero byte is ignored")
        << QByteArray(R"({"version":"1.4","baseUrl":"b"})") + QByteArray(1, '\0') + QByteArray("garbage{") << "1.4"
        << "b" << QStringList();
    // Reading stops at the missing base URL but keeps the version already read. Fields before a
    // failure survive and fields after it stay empty.
    QTest::addRow("parsed only up to a missing base URL") << QByteArray(R"({"version":"1.5"})") << "1.5"
                                                          << "" << QStringList();
    // With no version, nothing later is kept either, so baseUrl reads empty even though the file
    // contains one.
    QTest::addRow("no version") << QByteArray(R"({"baseUrl":"b"})") << ""
                                << "" << QStringList();
    QTest::addRow("not JSON") << QByteArray("<html>") << ""
                              << "" << QStringList();
    QTest::addRow("empty file") << QByteArray() << ""
                                << "" << QStringList();
}

void TestLocalUiDescriptor::testReadsFolder()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, version);
    QFETCH(QString, baseUrl);
    QFETCH(QStringList, files);

    const QDir copy = folder(QStringLiteral("copy"));
    writeDescriptor(copy, content);
    const LocalUiDescriptor descriptor = LocalUiDescriptor::read(copy);

    // The descriptor records the folder it came from even when its content could not be parsed, as
    // the last three rows show.
    QCOMPARE(descriptor.folder, copy);
    QCOMPARE(QString::fromStdString(descriptor.info.version()), version);
    QCOMPARE(QString::fromStdString(descriptor.info.baseUrl()), baseUrl);
    QStringList read;
    for (const Html5UiUpdateFileInfo& file : descriptor.info.files()) {
        read << QString::fromStdString(file.hash() + ":" + file.name());
    }
    QCOMPARE(read, files);
}

void TestLocalUiDescriptor::testFailingFileEntryKeepsEarlierEntries()
{
    // A file entry without a name makes the whole read fail. The entry before it stays in the
    // list, and the entry after it is never added.
    Html5UiUpdateInfo info;
    QVERIFY(!deserializeFromJsonText(info,
        R"({"version":"1","baseUrl":"b","files":[{"hash":"h1","name":"a"},{"hash":"h2"},{"hash":"h3","name":"c"}]})"));
    QCOMPARE(info.files().size(), size_t(1));
    QCOMPARE(info.files().front().name(), std::string("a"));
}

void TestLocalUiDescriptor::testChoosesCopyInUse_data()
{
    QTest::addColumn<QByteArray>("perUser");
    QTest::addColumn<QByteArray>("shipped");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("version");

    // A null array means no descriptor file is written for that copy.
    const QByteArray none;
    QTest::addRow("only the shipped copy") << none << QByteArray(R"({"version":"1.2"})") << "shipped"
                                           << "1.2";
    // The per-user copy is chosen even when its version is lower than the shipped one. The next
    // row shows it is also chosen when its descriptor has no version, which then reads as empty.
    QTest::addRow("per-user copy lower than the shipped one")
        << QByteArray(R"({"version":"1.1"})") << QByteArray(R"({"version":"1.2"})") << "user"
        << "1.1";
    QTest::addRow("per-user descriptor without a version")
        << QByteArray("{}") << QByteArray(R"({"version":"1.2"})") << "user"
        << "";
    // With no descriptor in either folder, the shipped folder is returned with an empty version.
    QTest::addRow("neither copy") << none << none << "shipped"
                                  << "";
}

void TestLocalUiDescriptor::testChoosesCopyInUse()
{
    QFETCH(QByteArray, perUser);
    QFETCH(QByteArray, shipped);
    QFETCH(QString, chosen);
    QFETCH(QString, version);

    const QDir user = folder(QStringLiteral("user"));
    const QDir app = folder(QStringLiteral("shipped"));
    if (!perUser.isNull()) {
        writeDescriptor(user, perUser);
    }
    if (!shipped.isNull()) {
        writeDescriptor(app, shipped);
    }
    const LocalUiDescriptor descriptor = readLocalUiDescriptor(user, app);
    // dirName gives the last path part, which the folder helper set to user or shipped.
    QCOMPARE(descriptor.folder.dirName(), chosen);
    QCOMPARE(QString::fromStdString(descriptor.info.version()), version);
}

void TestLocalUiDescriptor::testWritesEveryField()
{
    Html5UiUpdateInfo info;
    info.setVersion("1.2");
    info.setBaseUrl("b");
    Html5UiUpdateFileInfo file;
    file.setHash("h");
    file.setName("/index.html");
    // Two identical entries check that duplicates are written and read back as separate items
    // rather than merged.
    info.setFiles({file, file});

    Html5UiUpdateInfo read;
    QVERIFY(deserializeFromJsonText(read, serializeToJsonText(info)));
    QCOMPARE(read.version(), std::string("1.2"));
    QCOMPARE(read.baseUrl(), std::string("b"));
    QCOMPARE(read.files().size(), size_t(2));
    QCOMPARE(read.files().back().name(), std::string("/index.html"));
}

QTEST_APPLESS_MAIN(TestLocalUiDescriptor)
#include "TestLocalUiDescriptor.moc"
