// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "cefview/EngineCheck.h"

namespace
{

// Upper bound on each child process run. A run that passes it is killed and counted as -1, so a
// hanging probe fails the comparison instead of stalling the whole test.
constexpr int kProcessTimeoutMs = 60000;

// Copies source to folder/name, first creating any subfolder that name contains, such as "locales"
// for "locales/en-US.pak". Returns false when the copy fails; QFile::copy also fails when the
// target already exists.
bool copyInto(const QString& source, const QDir& folder, const QString& name)
{
    QDir().mkpath(QFileInfo(folder.filePath(name)).path());
    return QFile::copy(source, folder.filePath(name));
}

// Runs program and returns its exit code, with stdout and stderr merged into output when one is
// given. Returns -1 on timeout or on a crash, and no expected code in the tables is -1, so either
// of these fails the comparison.
int run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        // Waits after the kill so the child has ended before the QProcess goes out of scope.
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    // A crashed process has no meaningful exit code, so CrashExit maps to -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

/**
 * The engine check of WBAEntry, each case in a program folder of its own and a process of its own
 * that binds the adapter as tavdesk does.
 */
class TestEngineCheck : public QObject
{
    Q_OBJECT

private slots:
    void testEntryOfInstall_data();
    void testEntryOfInstall();
    void testEngineReadsItsDataFiles_data();
    void testEngineReadsItsDataFiles();

private:
    /** A program folder with the probe, the adapter, the engine and its data files but one. */
    static bool makeProgramFolder(const QDir& folder, const QString& missingFile);
};

// Copies the probe, then five engine files from the build's bin folder, leaving out missingFile;
// an empty missingFile copies them all. Stops and returns false at the first copy that fails.
bool TestEngineCheck::makeProgramFolder(const QDir& folder, const QString& missingFile)
{
    const QDir bin(QStringLiteral(TAV_BIN_DIR));
    if (!copyInto(QStringLiteral(TAV_CEFVIEW_PROBE), folder, QStringLiteral("cefviewprobe"))) {
        return false;
    }
    // The locale pack keeps its subfolder, which copyInto creates.
    for (const QString& file : {QStringLiteral("libcefview.so"), QStringLiteral("libcef.so"),
             QStringLiteral("icudtl.dat"), QStringLiteral("cef.pak"), QStringLiteral("locales/en-US.pak")}) {
        if (file != missingFile && !copyInto(bin.filePath(file), folder, file)) {
            return false;
        }
    }
    return true;
}

// Each row gives a product version to write into the engine library (empty writes none), a file to
// leave out, the interface version passed to the probe, and the expected exit code. The rows
// expect 1 for an interface version other than 27, a product version that differs from
// RequiredProductVersion, or a missing data file, and 2 when the engine library itself is absent.
void TestEngineCheck::testEntryOfInstall_data()
{
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QString>("missingFile");
    QTest::addColumn<int>("interfaceVersion");
    QTest::addColumn<int>("exitCode");

    const QString good = QString::fromLatin1(WBA::EngineCheck::RequiredProductVersion);
    QTest::addRow("good install") << QString() << QString() << 27 << 0;
    QTest::addRow("product version written anew") << good << QString() << 27 << 0;
    QTest::addRow("interface version 26") << QString() << QString() << 26 << 1;
    QTest::addRow("interface version 28") << QString() << QString() << 28 << 1;
    // This row and the next require an exact match: a string that starts with the required version
    // and has one more character fails, and so does a prefix of it.
    QTest::addRow("product version with one character more") << good + QLatin1Char('0') << QString() << 27 << 1;
    QTest::addRow("product version of its first eleven characters") << good.left(11) << QString() << 27 << 1;
    QTest::addRow("product version written with commas and blanks")
        << QStringLiteral("3, 2704, 1434, gec3e9ed") << QString() << 27 << 1;
    QTest::addRow("product version followed by a control character") << good + QChar(0x01) << QString() << 27 << 1;
    QTest::addRow("icudtl.dat missing") << QString() << QStringLiteral("icudtl.dat") << 27 << 1;
    QTest::addRow("cef.pak missing") << QString() << QStringLiteral("cef.pak") << 27 << 1;
    QTest::addRow("locales/en-US.pak missing") << QString() << QStringLiteral("locales/en-US.pak") << 27 << 1;
    // A missing engine library gives a different code, 2, than a missing data file, 1.
    QTest::addRow("engine library missing") << QString() << QStringLiteral("libcef.so") << 27 << 2;
}

void TestEngineCheck::testEntryOfInstall()
{
    QFETCH(QString, productVersion);
    QFETCH(QString, missingFile);
    QFETCH(int, interfaceVersion);
    QFETCH(int, exitCode);

    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    const QDir folder(programFolder.path());
    const QDir bin(QStringLiteral(TAV_BIN_DIR));
    QVERIFY(copyInto(QStringLiteral(TAV_CEFVIEW_PROBE), folder, QStringLiteral("cefviewprobe")));
    for (const QString& file : {QStringLiteral("libcefview.so"), QStringLiteral("libcef.so"),
             QStringLiteral("icudtl.dat"), QStringLiteral("cef.pak"), QStringLiteral("locales/en-US.pak")}) {
        if (file != missingFile) {
            QVERIFY2(copyInto(bin.filePath(file), folder, file), qPrintable(file));
        }
    }
    // Only for a non-empty product version: verblock writes a version block into the file "block"
    // with a fixed file version, and objcopy puts that block into the .versioninfo section of the
    // copied libcef.so. The library in bin is left unchanged.
    if (!productVersion.isEmpty()) {
        const QString block = folder.filePath(QStringLiteral("block"));
        QString output;
        QCOMPARE(
            run(QStringLiteral(TAV_VERBLOCK),
                {QStringLiteral("--output"), block, QStringLiteral("--file-version"), QStringLiteral("3.2704.1434.0"),
                    QStringLiteral("--product-version"), productVersion, QStringLiteral("--library")},
                &output),
            0);
        QCOMPARE(run(QStringLiteral(TAV_OBJCOPY),
                     {QStringLiteral("--update-section"), QStringLiteral(".versioninfo=") + block,
                         folder.filePath(QStringLiteral("libcef.so"))},
                     &output),
            0);
    }

    // The probe is started from the temporary folder, so it binds the adapter and engine copied
    // there; its only argument is the interface version.
    QString output;
    QCOMPARE(
        run(folder.filePath(QStringLiteral("cefviewprobe")), {QString::number(interfaceVersion)}, &output), exitCode);
}

// Each row overwrites one installed data file with content and gives the exit code expected when
// the engine starts. A row with an empty file keeps every file as installed. The file still exists
// after it is overwritten, so the plain check below is expected to give 0 in every row.
void TestEngineCheck::testEngineReadsItsDataFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addRow("all data files as installed") << QString() << QByteArray() << 0;
    QTest::addRow("resource pack without the product token")
        << QStringLiteral("cef.pak") << QByteArray("TAVPAK 1\nuserAgent=Mozilla/5.0 %1\n") << 4;
    QTest::addRow("locale data naming a locale without texts")
        << QStringLiteral("icudtl.dat") << QByteArray("TAVPAK 1\nlocale=de-DE\ndefaultTextEncoding=UTF-8\n") << 4;
    QTest::addRow("texts that are no resource pack")
        << QStringLiteral("locales/en-US.pak") << QByteArray("error.default=no header\n") << 4;
}

void TestEngineCheck::testEngineReadsItsDataFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QTemporaryDir programFolder;
    const QDir folder(programFolder.path());
    QVERIFY(makeProgramFolder(folder, QString()));
    if (!file.isEmpty()) {
        QFile data(folder.filePath(file));
        // Truncate makes the new content replace the whole file, not only its first bytes.
        QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write(content);
    }
    // The check only asks for the files; starting the engine reads them.
    QCOMPARE(run(folder.filePath(QStringLiteral("cefviewprobe")), {QStringLiteral("27")}), 0);
    QCOMPARE(run(folder.filePath(QStringLiteral("cefviewprobe")), {QStringLiteral("27"), QStringLiteral("start")}),
        exitCode);
}

QTEST_GUILESS_MAIN(TestEngineCheck)
#include "TestEngineCheck.moc"
