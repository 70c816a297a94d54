// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QCoreApplication>
#include <QDir>
#include <QtTest>

#include "support/TestChildProcess.h"

class TestDownloadsPluginLoader : public QObject
{
    Q_OBJECT

private slots:
    void testLoad_data();
    void testLoad();
};

// Each row names a plug-in library by base name and the single line the probe must print for it;
// "none" is expected whenever loading yields no module: no exported entry function, a null entry,
// an entry naming no module, or no library file at all.
void TestDownloadsPluginLoader::testLoad_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("expected");
    // The good plug-in answers version 1 with two modules; the expected line names only the first
    // of them.
    QTest::addRow("a good plug-in gives its first module") << "test_downloads_plugin_good"
                                                           << "module first parent=0 settings=0";
    QTest::addRow("no export") << "test_downloads_plugin_noexport"
                               << "none";
    QTest::addRow("a null entry") << "test_downloads_plugin_nullentry"
                                  << "none";
    QTest::addRow("an empty name list") << "test_downloads_plugin_nonames"
                                        << "none";
    QTest::addRow("no library at all") << "test_downloads_plugin_missing"
                                       << "none";
}

// Runs the downloads_plugin_probe program found next to the test binary, with the base name as its
// only argument, and reads its first output line.
void TestDownloadsPluginLoader::testLoad()
{
    QFETCH(QString, baseName);
    QFETCH(QString, expected);
    // Each case in a process of its own: a loaded plug-in is never unloaded.
    const QString probe
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("downloads_plugin_probe"));
    TestChildProcess child(probe, {baseName}, QProcessEnvironment::systemEnvironment());
    const QString line = child.waitForLine(QString());
    // Requiring exit code 0 before comparing the line means a probe that printed the right text
    // and then crashed still fails the row.
    QCOMPARE(child.waitForExit(), 0);
    QCOMPARE(line, expected);
}

QTEST_GUILESS_MAIN(TestDownloadsPluginLoader)
#include "TestDownloadsPluginLoader.moc"
